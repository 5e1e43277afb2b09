#pragma once

#include "core/documents/FiltroDocumentos.h"
#include "ui/common/TfmBase.h"

#include <QPointer>

#include <utility>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace krv3 {

class AppContext;
class EditorDocumento;
class LiberaLocks;
class ListCursor;
class ListGrid;

// The list window of a purchasing document (orders, receptions): "Filtro Especial", the "+" that
// adds a document and five search boxes on top; the range, company and work type shown below them;
// the status tabs over the list; the grid's pop-up with the date range, the company and the work
// type. Each list names its boxes, its tabs, its columns and what it adds of its own.
class TfmListaDocumentos : public TfmBase {
    Q_OBJECT
  public:
    ListGrid* grid() const { return grid_; }
    QTabBar* tabs() const { return tabs_; }
    QLineEdit* caja(int i) const { return cajas_[i]; }
    QLabel* lbDesde() const { return lbDesde_; }
    QLabel* lbHasta() const { return lbHasta_; }
    QLabel* lbCia() const { return lbCia_; }
    QLabel* lbTipo() const { return lbTipo_; }
    QPushButton* agregar() const { return btAgregar_; }

    virtual bool buildList() = 0;
    void setRango(const QDate& desde, const QDate& hasta);
    void setCia(const QString& cia);       // empty: every company
    void setTipoObra(const QString& tipo); // empty: every work type
    void rangoFechas(bool anterior); // "Rango de &Fechas" / "Rango de Fechas &Anterior"
    void seleccionaCia();
    void seleccionaTipoObra();

    // The range last accepted in any date-range dialog of the program.
    static std::pair<QDate, QDate>& rangoAnterior();

    // The supplier window's "Ordenes de Compra de Proveedor" / "Recepciones de Proveedor": the list
    // of the module (access position acceso, module number modulo), opened through the main window
    // when there is one (or brought forward), restricted to the supplier of the list's current row.
    // Returns the list, or nullptr when the supplier list is empty or the list was refused.
    template <typename Lista>
    static Lista* abreDeProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores, int acceso, int modulo) {
        QString oficina, clave, empresa;
        if (!puedeAbrirDeProveedor(desde, ctx, proveedores, acceso, modulo, &oficina, &clave, &empresa))
            return nullptr;
        QWidget* principal = desde->parentWidget();
        Lista* lista = principal ? principal->findChild<Lista*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (!lista) {
            lista = new Lista(ctx, nullptr, principal);
            lista->setAttribute(Qt::WA_DeleteOnClose);
            lista->setWindowFlag(Qt::Window);
            lista->show();
        }
        lista->setProveedor(oficina, clave, empresa);
        lista->raise();
        lista->activateWindow();
        return lista;
    }

  protected:
    struct Caja {
        const char* caption;
        const char* name;
        int ancho; // the most characters typed
        int chars; // the characters shown
    };

    TfmListaDocumentos(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);

    virtual FiltroListaDocumentos& filtroDocumentos() = 0;
    // The range dialog only on the tabs that use the range.
    void setRangoSoloConFechas(bool on) { rangoSoloConFechas_ = on; }

    // The top row: "Filtro Especial", "+" (agregarTexto its name, shown when agregarVisible) and
    // the boxes, each rebuilding the list as it is typed in; the box botonEn (if any) gets a "..."
    // picker button, returned in *boton. Returns the row, for what the list adds after the boxes.
    QHBoxLayout* construyeCajas(QVBoxLayout* layout, const Caja (&cajas)[5], const QString& agregarTexto,
                                bool agregarVisible, QPushButton** btFiltro, int botonEn = -1,
                                QToolButton** boton = nullptr);
    // "Desde:", "Hasta:", "Cía:", "Tipo de Obra:"; conTitulos names their captions too
    // ("lbDesdeTitulo" ...).
    void construyeEtiquetas(QVBoxLayout* layout, bool conTitulos);
    // The status tabs over the grid, in the "Filtros Predefinidos" page.
    void construyeGrid(QVBoxLayout* layout, const QStringList& tabs, const DefinicionLista& def);
    // The grid's pop-up: range, company, work type, then its own order and export items.
    void construyeMenuContextual(QAction** rango, QAction** anterior);
    // The tabs and the grid's orders rebuild the list.
    void conectaLista();
    // The range (when the tab uses it), the company and the work type below the boxes.
    void muestraEtiquetas(bool fechas, const QString& tipo);
    void irAlFinal();
    // An editor or window of the list brought forward, restored when minimized.
    static void muestraVentana(TfmBase* w);
    // The list's one editor, made the first time.
    template <typename E> E* editorVisible(QPointer<E>& editor) {
        if (!editor) {
            editor = new E(ctx_, grid_, parentWidget());
            editor->setAttribute(Qt::WA_DeleteOnClose);
            editor->setWindowFlag(Qt::Window);
        }
        return editor;
    }
    // The filter window of the list, made the first time, brought forward.
    template <typename F, typename Lista> void abreFiltroVentana(Lista* lista) {
        if (!filtroVentana_) {
            filtroVentana_ = new F(ctx_, lista, nullptr);
            filtroVentana_->setAttribute(Qt::WA_DeleteOnClose);
        }
        filtroVentana_->show();
        filtroVentana_->raise();
        filtroVentana_->activateWindow();
    }
    // A new document in the editor; the editor made for it is closed again when refused.
    static bool agregaDocumento(EditorDocumento* d, bool existia);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    AppContext& ctx_;
    LiberaLocks* locks_;
    ListGrid* grid_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QLineEdit* cajas_[5] = {};
    QLabel* lbDesde_ = nullptr;
    QLabel* lbHasta_ = nullptr;
    QLabel* lbCia_ = nullptr;
    QLabel* lbTipo_ = nullptr;
    QPushButton* btAgregar_ = nullptr;
    QPointer<QWidget> filtroVentana_;

  private:
    // The supplier row's office, key and company, once the right and the main window allow the
    // module; false when refused.
    static bool puedeAbrirDeProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores, int acceso,
                                      int modulo, QString* oficina, QString* clave, QString* empresa);

    bool rangoSoloConFechas_ = false;
};

} // namespace krv3
