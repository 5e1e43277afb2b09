/*
 * Builds the supplier catalog window: a ProveedorBusqueda strip with RFC, command buttons, menus
 * and a ListGrid over the supplier list. buildList joins the typed filter with the active-only
 * rule fixed at construction and the configured ProveedorDigitos, rewrites the grid's query and
 * reloads it. The detail, ledger and new-supplier dialogs open modally on the grid. Their report
 * requests come back through reportesSolicitados, where one handler turns them into list or
 * single-supplier reports. Mail commands pass through emailSolicitado to ProveedorMail, which
 * reads destinatarioActual and destinatarios back from this window.
 */
#include "ui/catalogs/TfmProv.h"

#include "core/catalogs/ProveedorLista.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/reports/ReportModulos.h"
#include "core/session/Accesos.h"
#include "ui/catalogs/ProveedorBusqueda.h"
#include "ui/catalogs/ProveedorGrid.h"
#include "ui/catalogs/ProveedorMail.h"
#include "ui/catalogs/TfmProv1.h"
#include "ui/catalogs/TfmProvCalif.h"
#include "ui/catalogs/TfmProvMS.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/TfmOC.h"
#include "ui/receptions/TfmRecC.h"
#include "ui/reports/AbreReportes.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// The order chosen last stays for later openings of the catalog during this run.
int ordenSesion = 0;
// Default tooltip for the commands disabled through pendiente.
const QString Pendiente = QStringLiteral("Disponible cuando se instale el módulo correspondiente");

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    return b;
}
QAction* action(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    return a;
}
// QMenu hides action tooltips unless setToolTipsVisible is on, so the menu is switched on here
// too.
void pendiente(QMenu* menu, QAction* a, const QString& tip = Pendiente) {
    a->setEnabled(false);
    a->setToolTip(tip);
    menu->setToolTipsVisible(true);
}
} // namespace

TfmProv::TfmProv(AppContext& ctx, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), soloActivos_(!ctx.usuario.tieneAcceso(Acceso::ProveedoresInactivos)) {
    setObjectName(QStringLiteral("TfmProv"));
    setWindowTitle(soloActivos_ ? QStringLiteral("Catálogo de Proveedores. SOLO ACTIVOS")
                                : QStringLiteral("Catálogo de Proveedores"));
    auto* layout = new QVBoxLayout(clientPanel());

    auto* searchRow = new QHBoxLayout;
    busqueda_ = new ProveedorBusqueda(true, clientPanel());
    searchRow->addWidget(busqueda_, 1);
    auto* clear = button(clientPanel(), "bbLimpiar", QStringLiteral("Limpiar Búsqueda"));
    auto* add = button(clientPanel(), "bbAgregar", QStringLiteral("Agregar Proveedor Nuevo"));
    auto* ledger = button(clientPanel(), "bbMovimientos",
                          QStringLiteral("Detalle de Movimientos Registrados de Proveedor"));
    bbEmail_ = button(clientPanel(), "bbEmail", QStringLiteral("Envío de Email a Proveedor"));
    for (QPushButton* b : {clear, add})
        searchRow->addWidget(b, 0, Qt::AlignBottom);
    layout->addLayout(searchRow);
    // The commands with long captions go on a row of their own, so the search boxes keep
    // their width on a narrow screen.
    auto* commandRow = new QHBoxLayout;
    commandRow->addStretch(1);
    for (QPushButton* b : {ledger, bbEmail_})
        commandRow->addWidget(b);
    layout->addLayout(commandRow);

    grid_ =
        new ListGrid(ctx_, Navigator::Movement | Navigator::Refresh | Navigator::Filter | Navigator::Search,
                     clientPanel());
    grid_->setDefinicion(ListaCatalogoProveedor());
    // Set before the first buildList, so a reopened catalog starts in the order chosen last during
    // this run.
    grid_->query().setOrden(ordenSesion);
    layout->addWidget(grid_, 1);

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    // Orders and receptions of the supplier open the modules that hold them.
    QAction* ordenes = action(consultas, "miOrdenesProveedor", QStringLiteral("Ordenes de Compra de Proveedor"),
                              QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(ordenes, &QAction::triggered, this, [this] { abreOrdenesProveedor(this, ctx_, *grid_); });
    QAction* recepciones = action(consultas, "miRecepcionesProveedor", QStringLiteral("Recepciones de Proveedor"),
                                  QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(recepciones, &QAction::triggered, this, [this] { abreRecepcionesProveedor(this, ctx_, *grid_); });
    // Pagos gets a disabled item with its own tooltip instead of the default one.
    pendiente(consultas,
              action(consultas, "miPagosProveedor", QStringLiteral("Pagos a Proveedor"),
                     QKeySequence(Qt::CTRL | Qt::Key_P)),
              QStringLiteral("Sin consulta en esta versión"));
    QAction* movimientos =
        action(consultas, "miMovimientosProveedor", QStringLiteral("Movimientos Registrados de Proveedor"),
               QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(movimientos, &QAction::triggered, this, &TfmProv::openLedger);

    QMenu* procesos = menuBar()->addMenu(QStringLiteral("&Procesos"));
    acEmail_ = action(procesos, "miEmailProveedor", QStringLiteral("Envío de Email a Proveedor"),
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    acEmailGlobal_ = action(procesos, "miEmailGlobal", QStringLiteral("Envío de Email Global"),
                            QKeySequence(Qt::CTRL | Qt::Key_G));

    QMenu* encuestas = menuBar()->addMenu(QStringLiteral("Encuestas"));
    QAction* calificaciones =
        action(encuestas, "miCalificaciones", QStringLiteral("Calificaciones de Encuestas"),
               QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(calificaciones, &QAction::triggered, this, &TfmProv::openSurveys);

    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    // An empty key sequence: this item has no shortcut.
    acReportes_ = action(reportes, "miReportesEspeciales", QStringLiteral("&Reportes Especiales"), {});

    connect(acReportes_, &QAction::triggered, this, [this] {
        // The list report goes through reportesSolicitados with this window as origen, the same
        // path the detail and ledger use.
        if (VerificaAcceso(ctx_.usuario, Acceso::ReportesProveedores, ctx_.ui))
            emit reportesSolicitados(this, ReporteModulo::Proveedores, QStringLiteral("Table quProv"));
    });
    // Shared by the menu item and the button, so both apply the same rights and empty-list check.
    const auto individual = [this] {
        // permiteEmail(true) refuses an empty list; the global send instead returns early inside
        // EnviaEmailGlobal.
        if (permiteEmail(true)) emit emailSolicitado(false);
    };
    connect(acEmail_, &QAction::triggered, this, individual);
    connect(bbEmail_, &QPushButton::clicked, this, individual);
    connect(acEmailGlobal_, &QAction::triggered, this, [this] {
        if (permiteEmail(false)) emit emailSolicitado(true);
    });
    // The catalog prints the rows it lists; the detail and the ledger print their one supplier.
    connect(this, &TfmProv::reportesSolicitados, this, [this](QWidget* origen, int modulo, const QString&) {
        QString clave;
        if (auto* detalle = qobject_cast<TfmProv1*>(origen))
            clave = detalle->proveedor().text(QStringLiteral("Oficina")) + QLatin1Char('-') +
                    detalle->proveedor().text(QStringLiteral("Clave"));
        else if (auto* movimientos = qobject_cast<TfmProvMS*>(origen))
            clave = movimientos->claveProveedor();
        // The joined key always holds the "-", so a detail with no record yields "-" (1 char) and
        // is refused, while "01-25" passes. The list report skips this check entirely.
        if (modulo != ReporteModulo::Proveedores && clave.size() < 3) { // no supplier on screen yet
            ctx_.ui.beep();
            return;
        }
        if (modulo == ReporteModulo::Proveedores)
            abreReportesDeLista(ctx_, origen, ReporteModulo::SistemaCompras, ReporteModulo::Proveedores,
                                *grid_->model());
        else
            abreReportesRegistrados(ctx_, origen, ReporteModulo::SistemaCompras, modulo, clave);
    });
    connect(this, &TfmProv::emailSolicitado, this, [this](bool global) {
        // Both mail paths take this window itself, to read the current row or all rows.
        if (global)
            EnviaEmailGlobal(ctx_, *this);
        else
            EnviaEmailProveedor(ctx_, *this);
    });
    connect(busqueda_, &ProveedorBusqueda::changed, this, &TfmProv::buildList);
    connect(busqueda_, &ProveedorBusqueda::enterPressed, this, [this] { grid_->view()->setFocus(); });
    // Clears the special filter too: the boxes' reload then shows the whole list.
    connect(clear, &QPushButton::clicked, this, [this] {
        grid_->quitaFiltroEspecial();
        busqueda_->limpia();
    });
    connect(add, &QPushButton::clicked, this, &TfmProv::addSupplier);
    connect(ledger, &QPushButton::clicked, this, &TfmProv::openLedger);
    connect(grid_, &ListGrid::activated, this, &TfmProv::openDetail);
    // Captures nothing and writes the file-level ordenSesion, which the next catalog's constructor
    // reads.
    connect(grid_, &ListGrid::orderChanged, this, [](int i) { ordenSesion = i; });
    // This is the first build. showEvent skips its first call, so the list is not read twice on
    // opening.
    buildList();
}

TfmProv::~TfmProv() = default;

void TfmProv::buildList() {
    FiltroProveedor f = busqueda_->filtro();
    // Set after filtro(), so the search boxes can never lift the active-only rule.
    f.soloActivos = soloActivos_;
    AplicaFiltroProveedor(grid_->query(), f, ctx_.parametros.ProveedorDigitos);
    grid_->reload();
}

void TfmProv::showEvent(QShowEvent* event) {
    TfmBase::showEvent(event);
    // Later showings read the list afresh; the first was covered by the constructor's build.
    if (shownBefore_) buildList();
    shownBefore_ = true;
    grid_->view()->setFocus();
}

bool TfmProv::accesoDetalle() const {
    // Either right, add or delete, opens the detail, ledger and mail commands. With neither, the
    // user gets a beep and a message, and the result is false.
    if (ctx_.usuario.tieneAcceso(Acceso::AgregarProveedor) ||
        ctx_.usuario.tieneAcceso(Acceso::BorrarProveedor))
        return true;
    ctx_.ui.beep();
    ctx_.ui.message(QStringLiteral("Nivel de Acceso 31 y 32 Restringidos"));
    return false;
}

void TfmProv::openDetail() {
    // Rights are checked first, so the user hears why even on an empty list; an empty list then
    // returns silently.
    if (!accesoDetalle() || grid_->rowCount() == 0) return;
    // Both parts of the key are read, since the same number may exist in several offices.
    const QString oficina = grid_->value(QStringLiteral("Oficina")).toString();
    const QString clave = grid_->value(QStringLiteral("Clave")).toString();
    TfmProv1 detail(ctx_, grid_, this);
    // Forwards the detail's report requests into this window's signal, so the handler built in the
    // constructor serves them.
    connect(&detail, &TfmProv1::reportesSolicitados, this, &TfmProv::reportesSolicitados);
    if (!detail.muestra(oficina, clave)) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("El Proveedor ") + clave + QStringLiteral(" No Existe..."));
        return;
    }
    detail.exec();
}

void TfmProv::addSupplier() {
    if (!VerificaAcceso(ctx_.usuario, Acceso::AgregarProveedor, ctx_.ui)) return;
    TfmProv1 detail(ctx_, grid_, this);
    connect(&detail, &TfmProv1::reportesSolicitados, this, &TfmProv::reportesSolicitados);
    // When nuevo refuses, the dialog is dropped without being shown.
    if (!detail.nuevo()) return;
    detail.exec();
}

void TfmProv::openLedger() {
    if (!accesoDetalle()) return;
    // Unlike openDetail, there is no empty-list check here: only the rights decide.
    TfmProvMS ledger(ctx_, grid_, this);
    connect(&ledger, &TfmProvMS::reportesSolicitados, this, &TfmProv::reportesSolicitados);
    ledger.exec();
}

// Opens ds on the current row's office and number. On an empty list it returns false without
// touching ds. A read error is reported and returns false. A missing supplier closes ds, beeps,
// shows a message and returns false.
bool TfmProv::posicionaTabla(Dataset& ds) {
    if (grid_->rowCount() == 0) return false;
    const QString clave = grid_->value(QStringLiteral("Clave")).toString();
    try {
        ds.open(QStringLiteral("Oficina = ? AND Clave = ?"),
                {grid_->value(QStringLiteral("Oficina")).toString(), clave});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
    if (ds.isEmpty()) {
        ds.close();
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("El Proveedor ") + clave + QStringLiteral(" No Existe..."));
        return false;
    }
    return true;
}

void TfmProv::openSurveys() {
    if (!VerificaAcceso(ctx_.usuario, Acceso::EncuestasProveedor, ctx_.ui)) return;
    // Only read, as the master the surveys follow: its own rules are not needed.
    Dataset prov(ctx_.db, QStringLiteral("KRVProveedor"), nullptr);
    // posicionaTabla has already told the user why when it fails.
    if (!posicionaTabla(prov)) return;
    TfmProvCalif dialog(ctx_, prov, this);
    dialog.exec();
    // Reloaded after the surveys close, so the list reads anything the dialog saved.
    grid_->reload();
}

bool TfmProv::permiteEmail(bool individual) const {
    if (!accesoDetalle()) return false;
    // Only the single send needs a current row; the global send guards its own empty list.
    if (individual && grid_->rowCount() == 0) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("No Existe Información de Proveedores..."));
        return false;
    }
    return true;
}

// One recipient per model row, in list order, covering every row the current filter lists. Email
// stays the raw QVariant; the mail side turns it into text.
std::vector<DestinatarioProveedor> TfmProv::destinatarios() const {
    std::vector<DestinatarioProveedor> out;
    const QueryTableModel* m = grid_->model();
    const int n = m->rowCount();
    out.reserve(size_t(n));
    for (int r = 0; r < n; ++r)
        out.push_back({m->value(r, QStringLiteral("Oficina")).toString(),
                       m->value(r, QStringLiteral("Clave")).toString(),
                       m->value(r, QStringLiteral("Email"))});
    return out;
}

DestinatarioProveedor TfmProv::destinatarioActual() const {
    // On an empty list it returns a default-built recipient instead of reading the grid.
    if (grid_->rowCount() == 0) return {};
    return {grid_->value(QStringLiteral("Oficina")).toString(),
            grid_->value(QStringLiteral("Clave")).toString(), grid_->value(QStringLiteral("Email"))};
}

} // namespace krv3
