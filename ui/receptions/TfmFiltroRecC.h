#pragma once

#include "core/data/ConsultaSoloLectura.h"
#include "core/receptions/ListaRecepciones.h"

#include "ui/documents/TfmFiltroDocumentos.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace krv3 {

class TfmRecC;

// "Filtro de Recepciones de O.C.": check boxes reveal criteria; every change shows the filter
// expression and the statement. "Aplicar" narrows the reception list with the criteria (bound);
// "Query" runs the statement as it stands in its box, which the user may edit, read-only, and
// shows its rows on "Datos de Query". Stays open beside the list.
class TfmFiltroRecC : public TfmFiltroDocumentos {
    Q_OBJECT
  public:
    TfmFiltroRecC(AppContext& ctx, TfmRecC* lista, QWidget* parent = nullptr);
    ~TfmFiltroRecC() override;

    enum Grupo {
        Cia,
        Oficina,
        Numero,
        Proveedor,
        Factura,
        Fecha,
        Estatus,
        Comprador,
        Moneda,
        TipoCambio,
        Referencia,
        TipoDoc,
        Contrato,
        Revisada,
        Orden,
        Grupos
    };
    QCheckBox* check(Grupo g) const { return checks_[g]; }
    QComboBox* cia() const { return cia_; }
    QComboBox* oficina() const { return oficina_; }
    QLineEdit* desde(Grupo g) const; // Numero, Proveedor, Factura, TipoCambio
    QLineEdit* hasta(Grupo g) const;
    QDateEdit* fechaDesde() const { return fechaDesde_; }
    QDateEdit* fechaHasta() const { return fechaHasta_; }
    QComboBox* procesada() const { return procesada_; }
    QComboBox* estatus() const { return estatus_; }
    QComboBox* comprador() const { return comprador_; }
    QComboBox* moneda() const { return moneda_; }
    QLineEdit* referencia() const { return referencia_; }
    QComboBox* tipoDoc() const { return tipoDoc_; }
    QLineEdit* contrato() const { return contrato_; }
    QComboBox* revisada() const { return revisada_; }
    QComboBox* orden() const { return orden_; }
    QPlainTextEdit* memoSql() const { return memoSql_; }
    QTableView* query() const { return queryView_; }
    QStandardItemModel* queryModel() const { return queryModel_; }
    QTabWidget* paginas() const { return tabs_; }

    FiltroLibreRec filtro() const;
    void actualiza() override; // rebuilds the two texts
    void aplica() override;
    bool ejecuta(); // "Query": false when the statement was refused or failed
    void limpia() override;

  protected:
    void quitaFiltro() override;

  private:
    void muestraResultado(const ResultadoConsulta& r);

    TfmRecC* lista_;
    QLineEdit* desde_[Grupos] = {};
    QLineEdit* hasta_[Grupos] = {};
    QComboBox* cia_;
    QComboBox* oficina_;
    QDateEdit* fechaDesde_;
    QDateEdit* fechaHasta_;
    QComboBox* procesada_;
    QComboBox* estatus_;
    QComboBox* comprador_;
    QComboBox* moneda_;
    QLineEdit* referencia_;
    QComboBox* tipoDoc_;
    QLineEdit* contrato_;
    QComboBox* revisada_;
    QComboBox* orden_;
    QPlainTextEdit* memoSql_;
    QTabWidget* tabs_;
    QTableView* queryView_;
    QStandardItemModel* queryModel_;
    QLabel* lbQuery_;
};

} // namespace krv3
