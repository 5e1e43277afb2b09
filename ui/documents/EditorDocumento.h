#pragma once

#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
#include "ui/common/DatasetTableModel.h"
#include "ui/common/Navigator.h"
#include "ui/common/TfmBase.h"

#include <functional>
#include <vector>

class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSqlQuery;
class QTabWidget;
class QToolButton;

namespace krv3 {

class AppContext;
class CampoFecha;
class CampoNumero;
class DatasetGrid;
class DialogoLinea;
class FieldBinder;
class ListCursor;
class MarcoEdicion;
struct ReglaNumero;

// The editor of a purchasing document: a header stored in one table, its lines in another and
// its distribution over accounts in a chain of detail tables (the levels, each the master of the
// next). The header capture, the navigation through the list, the line window, the distribution
// grids and their pickers work alike for every such document; each editor names its tables, its
// texts and what it adds of its own.
class EditorDocumento : public TfmBase {
    Q_OBJECT
  public:
    struct Definicion {
        QString tablaEncabezado, tablaLineas;
        QStringList clave;         // the header's key fields: Cia, Oficina and the number
        QString nombre;            // the document as the record editor names it
        QString titulo;            // the title of the confirmations
        QString errorGrabar;       // storing the header failed
        QString errorGrabarCuenta; // storing a distribution row failed
        QString errorBorrarCuenta; // deleting a distribution row failed
        QString noGrabada;         // the header is new yet: lines and distribution wait
        QString enEdicion;         // the header is being edited: the processes wait
        // The supplier by office and key: its name, then what the document takes of it, with the
        // "Activo" flag fifth.
        QString sqlProveedor;
        // A distribution level each: the fields that find its row again, and its order.
        std::vector<QStringList> posiciones;
        std::vector<QStringList> ordenes;
    };

    EditorDocumento(AppContext& ctx, Definicion def, QWidget* parent = nullptr);
    ~EditorDocumento() override;

    virtual bool nueva() = 0;
    // Posts the header; false after telling why.
    bool graba();
    void mueve(Navigator::Button b); // first, prior, next, last through the list

    // Supplier entry: the typed key looked up in the office shown. alSalir: leaving the field,
    // where a number is tried again padded with zeros.
    void aplicaProveedor(bool alSalir);
    void borraLinea();
    // Distribution: a row at a level through the pickers; false when refused.
    virtual bool insertaNivel(int n) = 0;
    void borraNivel(int n);
    bool grabaNivel(int n);

    // How the pickers and the value dialogs are run: modally unless told (tests answer them in place).
    void setEjecutaDialogo(std::function<bool(QDialog&)> f) { ejecuta_ = std::move(f); }

    Dataset& lineas() { return lineas_; }
    Dataset& nivel(int n) { return *niveles_[n]; }
    Navigator* navigator() const { return navigator_; }
    DatasetGrid* gridLineas() const { return gridLineas_; }
    DatasetGrid* gridNivel(int n) const { return grids_[n]; }
    QTabWidget* tabs() const { return tabs_; }
    QTabWidget* tabsCuentas() const { return tabsCuentas_; }
    QWidget* encabezado() const { return header_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

    // The distribution levels, top down; the first one's master is the header.
    void setNiveles(std::vector<Dataset*> niveles) { niveles_ = std::move(niveles); }
    int niveles() const { return int(niveles_.size()); }
    // Whether a header is shown or being entered.
    bool hayDocumento() const { return doc_.recNo() >= 0 || doc_.isEditing(); }
    bool ejecuta(QDialog& d);
    // The record editor and the list it walks; the first field and the navigator are the
    // subclass's; call once the header is built.
    void instalaMarco(ListCursor* lista, QLineEdit* primerCampo, std::function<void()> alFaltar);
    void abreEncabezado(const QVariantList& clave); // throws DbError
    bool muestraClave(const QVariantList& clave);
    void abreDetalles();
    bool grabaEncabezado(QString* campo);
    bool editaEncabezado(); // puts the header in edit (or appends one); false when refused
    bool enInsercion(const QString& texto);
    bool enInsercion() { return enInsercion(def_.noGrabada); }
    bool editando();
    void relee(); // the header, lines and distribution as stored, keeping the rows shown
    // Cancelling the shown document: right `derecho`, not while edited, only when processed and
    // in `estatus` (else `rechazo`), with a reason picked from the list; `cancela` does the work
    // and the window then re-reads the document.
    void cancelaConMotivo(int derecho, const QString& estatus, const QString& rechazo,
                          const std::function<bool(const QString& motivo)>& cancela);
    void cargaCaptura(); // the loaders, then the binder
    virtual void refresca() = 0;

    // The line window, made by the subclass the first time it is asked for.
    virtual DialogoLinea* creaLinea() = 0;
    DialogoLinea* ventanaLineaNueva();
    DialogoLinea* agregaLineaBase(const QString& noGrabada);
    DialogoLinea* abreLineaBase(const QString& noGrabada);

    // Supplier look-up: the key a typed number is padded to when leaving the field; what a missing
    // or inactive supplier leaves; what a found one brings.
    virtual QString rellenaProveedor(const QString& clave) const = 0;
    virtual void limpiaProveedor() = 0;
    virtual void tomaProveedor(const QSqlQuery& q) = 0;
    // The supplier picker in the header's office; the chosen row, or empty when none was taken or
    // the header could not be edited.
    QVariantMap eligeProveedor(const QString& titulo = QString());
    // The open contracts picker of the header's company and office (for its supplier when one
    // is set); the chosen row, or empty. The supplier the header had is left in *proveedor, the
    // contract's work in *obra.
    QVariantMap eligeContrato(QString* proveedor, QVariant* obra = nullptr);
    // After a work or contract was taken: the supplier when it came with it, and the date.
    void tomaProveedorDeContrato(const QString& proveedorAntes, const QVariantMap& contrato);
    void enfocaFecha();
    // The account pickers of the header's link (OBRA / CONTRATO): nivelCuenta 0 account,
    // 1 sub-account, 2 sub-sub-account of the work given; false when cancelled or no link.
    bool eligeCuenta(int nivelCuenta, const QString& obra, const Dataset& cuentas, const Dataset& subCuentas,
                     QVariantMap* s);
    // Appends a row to a level, fills it and stores it; false when refused.
    bool insertaRenglon(Dataset& ds, const std::function<void(Dataset&)>& llena);

    // Header capture: caption/box pairs, `columnas` grid columns a row. enCeldas: a picker button
    // shares its box's cell and captions keep their width; else it takes a column of its own.
    void iniciaRejilla(QGroupBox* header, int columnas, bool enCeldas);
    void agrega(const QString& caption, QWidget* w, int span = 1);
    QLineEdit* campoTexto(const char* name, const char* caption, const char* field, bool soloLectura = false);
    QComboBox* campoLista(const char* name, const char* caption, const char* field, const QStringList& items);
    CampoFecha* campoFecha(const char* name, const char* caption, const char* field);
    CampoNumero* campoNumero(const char* name, const char* caption, const char* field, const ReglaNumero& regla);
    QToolButton* botonSeleccion(const char* name, const char* texto);
    QStringList leeLista(const QString& sql, const Binds& b = {});
    QGridLayout* rejilla() const { return rejilla_; }
    // The buyers of the office and the purchase types of the area, and the supplier and work
    // entries and pickers wired to the subclass's operations.
    void instalaEncabezado(QToolButton* btProveedor, QToolButton* btObra);
    virtual void seleccionaProveedor() = 0;
    virtual void seleccionaObra() = 0;
    // The register stamps: who and when entered, changed, cancelled and processed.
    struct Sello {
        const char* caption;
        const char* field;
        const char* hora;
    };
    QGroupBox* construyeRegistro(QWidget* parent, const std::vector<Sello>& extra, const QString& formatoHora,
                                 int porFila);
    // The totals' caption and value labels, SubTotal to Total, shown in the document's amounts.
    std::vector<std::pair<QLabel*, QLabel*>> etiquetasTotales(QWidget* parent);
    QLabel* etiquetaPartidas(QWidget* parent);
    void etiquetasEstatus(QWidget* parent, QLabel** tipo, QWidget** procesada, QLabel** estatus);

    QWidget* construyeLineas(const char* nombre, std::vector<DatasetTableModel::Columna> columnas,
                             std::function<void()> agrega, std::function<void()> abre);
    // A distribution level's page: names above all but the first, its grid and buttons.
    QWidget* construyeNivel(int n, const char* nombre, std::vector<DatasetTableModel::Columna> columnas);

    AppContext& ctx_;
    Definicion def_;
    Dataset doc_, lineas_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    FieldBinder* binder_ = nullptr;
    std::vector<std::function<void()>> loaders_;
    Navigator* navigator_ = nullptr;
    QWidget* header_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTabWidget* tabsCuentas_ = nullptr;
    DatasetGrid* gridLineas_ = nullptr;
    std::vector<DatasetGrid*> grids_;
    std::vector<QLabel*> lbNombres_;
    QComboBox* cbLiga_ = nullptr;
    QComboBox* cbOficina_ = nullptr;
    QComboBox* cbComprador_ = nullptr;
    QComboBox* cbTipoCompra_ = nullptr;
    QLineEdit* edProveedor_ = nullptr;
    std::vector<QWidget*> memos_;
    DialogoLinea* linea_ = nullptr;
    std::function<bool(QDialog&)> ejecuta_;

  private:
    std::vector<Dataset*> niveles_;
    bool aplicandoProveedor_ = false;
    QGridLayout* rejilla_ = nullptr;
    int columnas_ = 6, fila_ = 0, columna_ = 0;
    bool enCeldas_ = true;
    QHBoxLayout* celda_ = nullptr;
};

} // namespace krv3
