/*
 * Builds the purchase-order list window: search boxes, a pending-orders button, the status tabs
 * and grid, and the Consultas, Importación and Reportes menus. buildList reads the tab and the
 * boxes into filtro_, has ListaOrdenes build the statement, adds the optional free filter, reloads
 * the grid and refreshes the labels. setProveedor and setFiltroLibre both end in buildList.
 * openDetail shows the current row in the one editor kept in editor_. buscaOrden replaces the
 * query with a search by number and opens the row it locates.
 */
#include "ui/orders/TfmOC.h"

#include "core/data/AppContext.h"
#include "core/data/LiberaLocks.h"
#include "core/data/ListCursor.h"
#include "core/session/Modulos.h"
#include "core/data/ReporteModulo.h"
#include "core/session/Accesos.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/HabilitacionOC.h"
#include "ui/common/dialogs/TfmVLMRangoFecha.h"
#include "ui/common/dialogs/TfmVLMValor3.h"
#include "ui/orders/TfmFiltroOC.h"
#include "ui/orders/TfmOCDet.h"
#include "ui/orders/TfmOCPend.h"
#include "ui/reports/AbreReportes.h"
#include "ui/session/TfmSeleccion.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
// Tooltip for menu entries that stay disabled.
const char* const Pendiente = "Disponible cuando se instale ese módulo";
} // namespace

TfmOC::TfmOC(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmListaDocumentos(ctx, locks, parent) {
    setObjectName(QStringLiteral("TfmOC"));
    setWindowTitle(L("Módulo de Ordenes de Compra (Montos Comprometidos de Obras)"));
    // The default range runs from the first day of the server's current month to today: on day 17,
    // days 1 through 17 of that month.
    const QDate hoy = ctx_.reloj.FechaServidor();
    filtro_.desde = QDate(hoy.year(), hoy.month(), 1);
    filtro_.hasta = hoy;
    auto* layout = new QVBoxLayout(clientPanel());

    // leeCajas reads these boxes by position, 0 to 4, so their order here fixes which filter field
    // each one fills.
    static const Caja cajas[5] = {{"Contrato", "edContrato", 15, 12},
                                  {"Prov.", "edProveedor", 6, 7},
                                  {"Nombre de Proveedor", "edNombreProveedor", 60, 24},
                                  {"Obra", "edObra", 6, 6},
                                  {"Referencia", "edReferencia", 30, 14}};
    QPushButton* btFiltro = nullptr;
    // The add button depends on whether the user holds Agregar (112).
    QHBoxLayout* top = construyeCajas(layout, cajas, QStringLiteral("Agregar Ord.Compra Nueva"),
                                      ctx_.usuario.tieneAcceso(AccesoOC::Agregar), &btFiltro);
    auto* btPend = new QPushButton(QStringLiteral("O.C.&Pendientes"), clientPanel());
    btPend->setObjectName(QStringLiteral("bbPendientes"));
    btPend->setToolTip(QStringLiteral("Productos Pendientes de Recibir"));
    top->addWidget(btPend);
    construyeEtiquetas(layout, false);
    construyeGrid(layout, ListaOrdenes::tabs(), ListaOrdenes::definicion());
    QAction *rango = nullptr, *anterior = nullptr;
    construyeMenuContextual(&rango, &anterior);

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    consultas->addAction(L("Búsqueda de Ord.Compra por Número"), this, &TfmOC::searchByNumber)
        ->setShortcut(QKeySequence(Qt::Key_F5));
    consultas->addAction(L("Análisis de SQL Usado"), this, &TfmOC::muestraSql)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    importacion_ = menuBar()->addMenu(L("Importación"));
    QAction* excel = importacion_->addAction(L("Importación de Ordenes de Compra en Excel"));
    // Excel import stays disabled and only shows the Pendiente tooltip.
    excel->setEnabled(false);
    excel->setToolTip(L(Pendiente));
    importacion_->setToolTipsVisible(true);
    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    // Special reports need Imprimir (114) and run over the list grid's rows.
    QAction* especiales = reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] {
        if (VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui))
            abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompra,
                                *grid_->model());
    });
    especiales->setObjectName(QStringLiteral("miReportesEspeciales"));

    conectaLista();
    connect(grid_, &ListGrid::activated, this, &TfmOC::openDetail);
    connect(btAgregar_, &QPushButton::clicked, this, &TfmOC::addOrder);
    connect(btFiltro, &QPushButton::clicked, this, &TfmOC::abreFiltro);
    connect(btPend, &QPushButton::clicked, this, &TfmOC::abrePendientes);
    // The first load uses the default date range and empty boxes.
    buildList();
}

TfmOC::~TfmOC() {
    // The filter window is destroyed together with the list.
    delete filtroVentana_;
}

TfmOCDet* TfmOC::editor() const {
    return editor_;
}

TfmFiltroOC* TfmOC::ventanaFiltro() const {
    // The window held here is the one abreFiltro opens as a TfmFiltroOC.
    return static_cast<TfmFiltroOC*>(filtroVentana_.data());
}

void TfmOC::leeCajas() {
    filtro_.tab = tabs_->currentIndex();
    filtro_.contrato = cajas_[0]->text();
    filtro_.proveedor = cajas_[1]->text();
    filtro_.nombreProveedor = cajas_[2]->text();
    filtro_.obra = cajas_[3]->text();
    filtro_.referencia = cajas_[4]->text();
}

bool TfmOC::buildList() {
    leeCajas();
    // The list's own conditions come first. The free filter, when set, adds its conditions, and
    // the orderings are then set again with filtro_.orden selected.
    ListaOrdenes::construye(grid_->query(), filtro_, ctx_.usuario, ctx_.parametros.ProveedorDigitos);
    if (libre_) {
        QString error;
        // A failed free filter only shows its error; the reload still runs with the query as it
        // stands.
        if (!libre_->aplica(grid_->query(), &error)) ctx_.ui.error(error);
        grid_->query().setOrdenes(ListaOrdenes::ordenes());
        grid_->query().setOrden(filtro_.orden);
    }
    // The view is hidden during the reload and shown again whether or not the reload succeeded.
    grid_->view()->setVisible(false);
    const bool ok = grid_->reload();
    grid_->view()->setVisible(true);
    // The date-range labels appear only for tabs that use dates.
    muestraEtiquetas(ListaOrdenes::usaFechas(filtro_.tab), ListaOrdenes::etiquetaTipo(filtro_, ctx_.usuario));
    return ok;
}

void TfmOC::setProveedor(const QString& oficina, const QString& clave, const QString& empresa) {
    filtro_.oficinaProveedor = oficina;
    filtro_.claveProveedor = clave;
    setWindowTitle(QStringLiteral("Módulo de Ordenes de Compra. Proveedor: ") + clave + QStringLiteral(" - ") +
                   empresa);
    // In supplier mode, import and adding orders are hidden, and the list moves to its last row
    // after loading.
    importacion_->menuAction()->setVisible(false);
    btAgregar_->setVisible(false);
    buildList();
    irAlFinal();
}

void TfmOC::setFiltroLibre(const std::optional<FiltroLibreOC>& f) {
    libre_ = f;
    buildList();
}

void TfmOC::openDetail() {
    // An empty list opens nothing.
    if (grid_->rowCount() == 0) return;
    ClaveOrden clave;
    clave.Cia = grid_->value(QStringLiteral("Cia")).toString();
    clave.Oficina = grid_->value(QStringLiteral("Oficina")).toString();
    clave.NumOC = grid_->value(QStringLiteral("NumOC")).toInt();
    // An editor created here is closed again if the order is not found, while one that was already
    // open stays open.
    const bool existia = editor_;
    TfmOCDet* d = editorVisible(editor_);
    if (!d->muestra(clave)) {
        if (!existia) d->close();
        ctx_.ui.message(QStringLiteral("No Encontró Detalle de Ord.Compra: ") + QString::number(clave.NumOC));
        return;
    }
    muestraVentana(d);
}

void TfmOC::addOrder() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Agregar, ctx_.ui)) return;
    const bool existia = editor_;
    agregaDocumento(editorVisible(editor_), existia);
}

void TfmOC::searchByNumber() {
    if (locks_) locks_->run();
    TfmVLMValor3 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca O.C."));
    dialog.setEtiqueta1(QStringLiteral("Oficina"));
    dialog.setEtiqueta2(QStringLiteral("O.C."));
    dialog.setTexto1(ctx_.parametros.OficinaDefault);
    if (dialog.exec() != QDialog::Accepted) return;
    buscaOrden(dialog.texto1(), dialog.texto2());
}

bool TfmOC::buscaOrden(const QString& oficinaTecleada, const QString& numeroTecleado) {
    // The office is trimmed and upper-cased. The number must parse as an integer after trimming: "
    // 42 " gives 42, while "4a" shows an error and searches nothing.
    const QString oficina = oficinaTecleada.trimmed().toUpper();
    bool ok = false;
    const int n = numeroTecleado.trimmed().toInt(&ok);
    if (!ok) {
        ctx_.ui.error(QStringLiteral("'%1' is not a valid integer value").arg(numeroTecleado));
        return false;
    }
    leeCajas();
    // The query now holds only the search result until the next buildList.
    ListaOrdenes::construyeBusqueda(grid_->query(), filtro_, ctx_.usuario, ctx_.parametros.ProveedorDigitos, n);
    grid_->reload();
    if (!grid_->locate({QStringLiteral("Oficina"), QStringLiteral("NumOC")}, {oficina, n})) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("La O.C. ") + oficina + QStringLiteral("-") + numeroTecleado.trimmed() +
                        L(" No fúe encontrada. Verifica búsqueda..."));
        return false;
    }
    // openDetail takes the row that locate just made current.
    openDetail();
    return true;
}

void TfmOC::muestraSql() {
    ctx_.ui.message(grid_->sqlShown());
}

void TfmOC::abreFiltro() {
    abreFiltroVentana<TfmFiltroOC>(this);
}

TfmOC* abreOrdenesProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores) {
    return TfmListaDocumentos::abreDeProveedor<TfmOC>(desde, ctx, proveedores, Acceso::OrdenesCompra,
                                                       int(Modulo::OrdenesCompra));
}

void TfmOC::abrePendientes() {
    // The pending-orders window is modal; this returns when it closes.
    TfmOCPend pend(ctx_, this);
    pend.exec();
}

} // namespace krv3
