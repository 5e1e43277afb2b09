#pragma once

#include <QDialog>

class QAction;
class QLabel;

namespace krv3 {

class AppContext;
class ListGrid;
class Navigator;

// "Detalle de Movimientos Registrados de Proveedor": the balance ledger of the catalog
// list's current supplier. The header's navigator walks the catalog list; the ledger follows.
class TfmProvMS : public QDialog {
    Q_OBJECT
  public:
    TfmProvMS(AppContext& ctx, ListGrid* catalogo, QWidget* parent = nullptr);

    // Shows the ledger of the catalog list's current supplier, on its last row.
    void muestra();
    // "&Busca por Número de Proveedor": the typed number padded like the stored keys; false
    // (after telling the user) when the catalog list has no such supplier.
    bool buscaProveedor(const QString& typed);
    void totales(); // "Cálculo de &Movimientos Registrados"
    ListGrid* grid() const { return grid_; }
    Navigator* navigator() const { return navigator_; }
    // "&Reportes Especiales": waits disabled for the reports module; once enabled it asks for
    // the report window of module 12 over this ledger.
    QAction* reportesAction() const { return acReportes_; }
    // The supplier whose ledger is shown, as "OFICINA-CLAVE" (empty before a search finds one).
    QString claveProveedor() const {
        return clave_.isEmpty() ? QString() : oficina_ + QLatin1Char('-') + clave_;
    }

  signals:
    void reportesSolicitados(QWidget* origen, int modulo, const QString& tabla);

  private:
    void pideProveedor();

    AppContext& ctx_;
    ListGrid* catalogo_;
    ListGrid* grid_;
    Navigator* navigator_;
    QAction* acReportes_;
    QLabel* lbClave_;
    QLabel* lbEmpresa_;
    QLabel* lbPesos_;
    QLabel* lbDolares_;
    QLabel* lbEuros_;
    QString oficina_;
    QString clave_;
};

} // namespace krv3
