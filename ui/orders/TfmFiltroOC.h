#pragma once

#include "core/orders/ListaOrdenes.h"

#include "ui/documents/TfmFiltroDocumentos.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace krv3 {

class ListGrid;
class TfmOC;

// "Filtro de Ordenes de Compra": check boxes reveal condition groups; every change shows the
// filter expression and the statement; "Aplicar" narrows the order list with them, "Query"
// runs them in a list of its own on the tab "Datos de Query". Stays open beside the list.
class TfmFiltroOC : public TfmFiltroDocumentos {
    Q_OBJECT
  public:
    TfmFiltroOC(AppContext& ctx, TfmOC* lista, QWidget* parent = nullptr);
    ~TfmFiltroOC() override;

    enum Grupo { Cia, Oficina, Numero, Proveedor, Fecha, Estatus, Comprador, Referencia, Contrato, Orden, Grupos };
    QCheckBox* check(Grupo g) const { return checks_[g]; }
    QComboBox* cia() const { return cia_; }
    QComboBox* oficina() const { return oficina_; }
    QLineEdit* numeroDesde() const { return numDesde_; }
    QLineEdit* numeroHasta() const { return numHasta_; }
    QLineEdit* proveedorDesde() const { return provDesde_; }
    QLineEdit* proveedorHasta() const { return provHasta_; }
    QDateEdit* fechaDesde() const { return fechaDesde_; }
    QDateEdit* fechaHasta() const { return fechaHasta_; }
    QComboBox* estatus() const { return estatus_; }
    QComboBox* procesada() const { return procesada_; }
    QComboBox* comprador() const { return comprador_; }
    QLineEdit* referencia() const { return referencia_; }
    QLineEdit* contrato() const { return contrato_; }
    QComboBox* orden() const { return orden_; }
    QPlainTextEdit* memoSql() const { return memoSql_; }
    ListGrid* query() const { return query_; }

    FiltroLibreOC filtro() const;
    void actualiza() override; // rebuilds the two texts
    void aplica() override;
    void ejecuta(); // "Query"
    void limpia() override;

  protected:
    void quitaFiltro() override;

  private:
    TfmOC* lista_;
    QComboBox* cia_;
    QComboBox* oficina_;
    QLineEdit* numDesde_;
    QLineEdit* numHasta_;
    QLineEdit* provDesde_;
    QLineEdit* provHasta_;
    QDateEdit* fechaDesde_;
    QDateEdit* fechaHasta_;
    QComboBox* estatus_;
    QComboBox* procesada_;
    QComboBox* comprador_;
    QLineEdit* referencia_;
    QLineEdit* contrato_;
    QComboBox* orden_;
    QPlainTextEdit* memoSql_;
    QTabWidget* tabs_;
    ListGrid* query_;
};

} // namespace krv3
