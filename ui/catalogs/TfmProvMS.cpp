/*
 * The ledger dialog has no record cursor of its own: it follows the catalog's ListGrid, whose
 * current row supplies the office and key shown. The navigator moves that catalog row, and muestra
 * then reloads the header balances from the database and the movement grid, whose query is
 * filtered by AplicaMovimientosProveedor before each reload. Search by number (F5) locates the
 * typed key in the catalog and reshows. The totals command (Ctrl+F8) works on the key last shown.
 */
#include "ui/catalogs/TfmProvMS.h"

#include "core/catalogs/ProveedorLista.h"
#include "core/catalogs/ProveedorRules.h"
#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/reports/ReportModulos.h"
#include "core/session/Accesos.h"
#include "ui/catalogs/ProveedorGrid.h"
#include "ui/common/ListGrid.h"
#include "ui/common/Navigator.h"
#include "ui/common/NumberDelegate.h"
#include "ui/common/dialogs/TfmVLMValor2.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// The ledger's date as "ddd dd-MMM-yyyy" and its time as "HH:mm", whatever type the engine
// returns them in.
class MovimientoDelegate : public NumberDelegate {
  public:
    // Keeps the model to map a column to its field name when formatting a cell.
    MovimientoDelegate(QueryTableModel* model, QObject* parent) : NumberDelegate(parent), model_(model) {}

  protected:
    // Base number formatting runs first. Only Fecha and Hora columns, matched case-insensitively,
    // get their text replaced; null cells and values that fail every parse keep the base text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        NumberDelegate::initStyleOption(option, index);
        const QString field = model_->fieldNames().value(index.column());
        const QVariant v = index.data();
        if (v.isNull()) return;
        if (field.compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0) {
            QDate d = v.toDate();
            // Falls back to the first ten characters read as ISO date text when the value is not a
            // native date.
            if (!d.isValid()) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            if (d.isValid()) option->text = Formato::fechaConDia(d);
        } else if (field.compare(QLatin1String("Hora"), Qt::CaseInsensitive) == 0) {
            QTime t = v.toTime();
            // For Hora, tries a native time, then the time part of a date-time, then the first
            // eight characters as ISO time text.
            if (!t.isValid()) t = v.toDateTime().time();
            if (!t.isValid()) t = QTime::fromString(v.toString().left(8), Qt::ISODate);
            if (t.isValid()) option->text = Formato::hora(t);
        }
    }

  private:
    QueryTableModel* model_;
};

// Named, accessible value label with no text; muestra fills it.
QLabel* value(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAccessibleName(caption);
    return l;
}
} // namespace

// catalogo may be null; every use checks it, and with null the dialog shows an empty key and a
// blank ledger.
TfmProvMS::TfmProvMS(AppContext& ctx, ListGrid* catalogo, QWidget* parent)
    : QDialog(parent), ctx_(ctx), catalogo_(catalogo) {
    setObjectName(QStringLiteral("TfmProvMS"));
    setWindowTitle(QStringLiteral("Detalle de Movimientos Registrados de Proveedor"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* consultas = menu->addMenu(QStringLiteral("C&onsultas"));
    QAction* busca = consultas->addAction(QStringLiteral("&Busca por Número de Proveedor"), this,
                                          &TfmProvMS::pideProveedor);
    busca->setObjectName(QStringLiteral("miBuscaProveedor"));
    busca->setShortcut(QKeySequence(Qt::Key_F5));
    QAction* totales = consultas->addAction(QStringLiteral("Cálculo de &Movimientos Registrados"), this,
                                            &TfmProvMS::totales);
    totales->setObjectName(QStringLiteral("miCalculoMovimientos"));
    totales->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    QMenu* reportesMenu = menu->addMenu(QStringLiteral("&Reportes"));
    acReportes_ = reportesMenu->addAction(QStringLiteral("&Reportes Especiales"));
    acReportes_->setObjectName(QStringLiteral("miReportesEspeciales"));
    connect(acReportes_, &QAction::triggered, this, [this] {
        if (VerificaAcceso(ctx_.usuario, Acceso::ReportesProveedores, ctx_.ui))
            emit reportesSolicitados(this, ReporteModulo::MovimientosProveedor,
                                     QStringLiteral("Table taProvMS"));
    });
    layout->setMenuBar(menu);

    auto* header = new QGridLayout;
    // Movement buttons only: the ledger is read-only here.
    navigator_ = new Navigator(Navigator::Movement, this);
    header->addWidget(navigator_, 0, 0, 1, 2);
    lbClave_ = value(this, "lbClave", QStringLiteral("Proveedor"));
    lbEmpresa_ = value(this, "lbEmpresa", QStringLiteral("Empresa"));
    lbPesos_ = value(this, "lbSaldoPesos", QStringLiteral("Saldo PESOS"));
    lbDolares_ = value(this, "lbSaldoDolares", QStringLiteral("Saldo DOLARES"));
    lbEuros_ = value(this, "lbSaldoEuros", QStringLiteral("Saldo EUROS"));
    header->addWidget(new QLabel(QStringLiteral("Proveedor"), this), 1, 0);
    header->addWidget(lbClave_, 1, 1);
    header->addWidget(lbEmpresa_, 1, 2, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Saldo PESOS"), this), 2, 0);
    header->addWidget(lbPesos_, 2, 1);
    header->addWidget(new QLabel(QStringLiteral("Saldo DOLARES"), this), 2, 2);
    header->addWidget(lbDolares_, 2, 3);
    header->addWidget(new QLabel(QStringLiteral("Saldo EUROS"), this), 2, 4);
    header->addWidget(lbEuros_, 2, 5);
    header->setColumnStretch(5, 1);
    layout->addLayout(header);

    grid_ = new ListGrid(ctx_, Navigator::Movement | Navigator::Filter | Navigator::Search, this);
    grid_->setDefinicion(ListaMovimientosProveedor());
    // The delegate is given the model the grid holds at this moment.
    grid_->view()->setItemDelegate(new MovimientoDelegate(grid_->modeloActual(), grid_->view()));
    layout->addWidget(grid_, 1);

    // Only movement buttons act. The catalog works out the target row, and a negative row means no
    // move. Moving the catalog itself means that closing the ledger leaves the catalog on the last
    // supplier shown.
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) {
        if (!catalogo_ || !(b & Navigator::Movement)) return;
        const int row = catalogo_->targetRow(b);
        if (row < 0) return;
        catalogo_->setCurrentRow(row);
        muestra();
    });
    resize(980, 600);
    // First display, for the catalog's current row.
    muestra();
}

void TfmProvMS::muestra() {
    // Cleared first so that an empty or missing catalog shows a blank key and totales does
    // nothing.
    oficina_.clear();
    clave_.clear();
    if (catalogo_ && catalogo_->rowCount() > 0) {
        oficina_ = catalogo_->value(QStringLiteral("Oficina")).toString();
        clave_ = catalogo_->value(QStringLiteral("Clave")).toString();
    }
    // The header reads the stored record: the list may be older than the last movement.
    SaldosProveedor saldos;
    // On a database error the error is reported and the header shows a default-constructed
    // SaldosProveedor.
    try {
        saldos = LeeSaldosProveedor(ctx_.db, oficina_, clave_);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    // Shown as office-key, for example "01-00042", or blank when there is no key.
    lbClave_->setText(clave_.isEmpty() ? QString() : oficina_ + QLatin1Char('-') + clave_);
    lbEmpresa_->setText(saldos.empresa);
    lbPesos_->setText(Formato::importe(saldos.pesos));
    lbDolares_->setText(Formato::importe(saldos.dolares));
    lbEuros_->setText(Formato::importe(saldos.euros));
    // The grid query is filtered to this office and key before the reload. After a successful
    // reload the last row becomes current.
    AplicaMovimientosProveedor(grid_->query(), oficina_, clave_);
    if (grid_->reload()) grid_->setCurrentRow(grid_->rowCount() - 1);
}

// A cancelled prompt leaves the ledger as it was.
void TfmProvMS::pideProveedor() {
    TfmVLMValor2 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca Proveedor"));
    dialog.setEtiqueta(QStringLiteral("Clave"));
    if (dialog.exec() != QDialog::Accepted) return;
    buscaProveedor(dialog.texto());
}

bool TfmProvMS::buscaProveedor(const QString& typed) {
    // Stored keys carry the supplier digits of the parameter row, so the typed number is
    // padded the same way.
    const QString clave = ClaveProveedor(typed, ctx_.parametros.ProveedorDigitos);
    // Fails when the padded key is empty, when there is no catalog, or when the catalog has no row
    // with that Clave. A successful locate moves the catalog's current row, which muestra then
    // reads.
    if (clave.isEmpty() || !catalogo_ || !catalogo_->locate(QStringLiteral("Clave"), clave)) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("El Proveedor ") + clave + QStringLiteral(" No Existe..."));
        return false;
    }
    muestra();
    return true;
}

// Uses the office and key last shown by muestra, and does nothing while no supplier is shown.
void TfmProvMS::totales() {
    if (clave_.isEmpty()) return;
    MuestraMovimientosRegistrados(ctx_, oficina_, clave_);
}

} // namespace krv3
