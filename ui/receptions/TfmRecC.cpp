/*
 * Builds the main list window of receptions. It combines status tabs, a date range that starts at
 * the first of the server's month, five search boxes and an optional free filter from
 * TfmFiltroRecC on top of the list's own criteria. Every rebuild runs leeCajas first to copy the
 * tabs and boxes into filtro_. ListaRecepciones then writes the grid query, libre_ is added on
 * top, and the grid reloads. Searches, the order-based preparation and the ReporteCP flag reuse
 * that query and then relocate a row by key. A single reception editor is held in a guarded
 * pointer, and opening it checks first that the reception still exists. Menus also give SQL
 * inspection, clipboard copies and reports.
 */
#include "ui/receptions/TfmRecC.h"

#include "core/data/AppContext.h"
#include "core/data/DbError.h"
#include "core/data/LiberaLocks.h"
#include "core/data/ListCursor.h"
#include "core/data/ReportSource.h"
#include "core/data/ReporteModulo.h"
#include "core/session/Accesos.h"
#include "core/session/Modulos.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMQueryUsado.h"
#include "ui/common/dialogs/TfmVLMRangoFecha.h"
#include "ui/common/dialogs/TfmVLMValor2.h"
#include "ui/common/dialogs/TfmVLMValor3.h"
#include "ui/orders/TfmSelecOC.h"
#include "ui/receptions/TfmFiltroRecC.h"
#include "ui/receptions/TfmRecCDet.h"
#include "ui/reports/AbreReportes.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmSelecObra.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
// The tooltip shared by the menu actions that are shown disabled.
const char* const Pendiente = "Disponible cuando se instale ese módulo";
} // namespace

// A function-local static, so one hook serves every TfmRecC. When it is empty, preparaDesdeOrden
// shows the order picker modally with exec().
std::function<bool(TfmSelecOC&)>& TfmRecC::muestraSelecOC() {
    static std::function<bool(TfmSelecOC&)> f;
    return f;
}

TfmRecC::TfmRecC(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmListaDocumentos(ctx, locks, parent) {
    setObjectName(QStringLiteral("TfmRecC"));
    setWindowTitle(ListaRecepciones::titulo());
    setRangoSoloConFechas(true);
    // The default range runs from day 1 of the server's current month up to the server's date. For
    // example, server day 17 gives days 1 to 17 of that month.
    const QDate hoy = ctx_.reloj.FechaServidor();
    filtro_.desde = QDate(hoy.year(), hoy.month(), 1);
    filtro_.hasta = hoy;
    auto* layout = new QVBoxLayout(clientPanel());

    // Box order matters. leeCajas reads index 0 as contrato, then proveedor, nombreProveedor,
    // factura and 4 as obra, and seleccionaObra writes to index 4.
    static const Caja cajas[5] = {{"Contrato", "edContrato", 15, 12},
                                  {"Prov.", "edProveedor", 6, 7},
                                  {"Nombre de Proveedor", "edNombreProveedor", 60, 24},
                                  {"Factura", "edFactura", 30, 14},
                                  {"Obra", "edObra", 6, 6}};
    QPushButton* btFiltro = nullptr;
    QToolButton* btObra = nullptr;
    construyeCajas(layout, cajas, L("Agregar Recepción Nueva"), ctx_.usuario.tieneAcceso(AccesoListaRec::Agregar),
                   &btFiltro, 4, &btObra);
    // btObra is dereferenced right away, so construyeCajas must have filled it in through the
    // pointer.
    btObra->setObjectName(QStringLiteral("sbObra"));
    btObra->setText(QStringLiteral("..."));
    btObra->setToolTip(QStringLiteral("Selecciona Obra"));
    btObra->setAccessibleName(QStringLiteral("Selecciona Obra"));
    connect(btObra, &QToolButton::clicked, this, &TfmRecC::seleccionaObra);
    construyeEtiquetas(layout, true);
    // The filter on these two labels lets a double click on either date open the date range
    // dialog; see eventFilter.
    for (QLabel* l : {lbDesde_, lbHasta_})
        l->installEventFilter(this);
    construyeGrid(layout, ListaRecepciones::tabs(), ListaRecepciones::definicion(ctx_.db.dialect()));
    construyeMenuContextual(&rango_, &anterior_);

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    consultas->addAction(L("Búsqueda de Recepción por Número"), this, &TfmRecC::searchByNumber)
        ->setShortcut(QKeySequence(Qt::Key_F5));
    consultas->addAction(L("Búsqueda de Recepción por Factura"), this, &TfmRecC::searchByInvoice)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    consultas->addAction(L("Análisis de SQL Usado"), this, &TfmRecC::muestraSql)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    consultas->addSeparator();
    consultas->addAction(L("Copiar Proveedor a Memoria \"Clipboard\""), this, &TfmRecC::copiaProveedor);
    consultas->addAction(L("Copiar Contrato a Memoria \"Clipboard\""), this, &TfmRecC::copiaContrato);

    QMenu* facturacion = menuBar()->addMenu(L("&Facturación"));
    desdeOrden_ = facturacion->addAction(L("Prepara Facturación de &Ord.Compra Específica"), this,
                                         &TfmRecC::preparaDesdeOrden);
    desdeOrden_->setObjectName(QStringLiteral("miPreparaOC"));
    // Offered, and does nothing: orders not received are prepared one at a time above.
    noRecibidas_ = facturacion->addAction(L("Prepara Facturación de Ord.Compra No Recibidas"));
    noRecibidas_->setObjectName(QStringLiteral("miPreparaNoRecibidas"));

    procesos_ = menuBar()->addMenu(QStringLiteral("&Procesos Especiales"));
    procesos_->setToolTipsVisible(true);
    marcar_ = procesos_->addAction(L("Marcar-Desmarcar para Rep.Control Presupuestal "), this,
                                   [this] { marcaReporteCP(); });
    marcar_->setObjectName(QStringLiteral("miMarcaReporteCP"));
    // The action is hidden without report access. marcaReporteCP still checks access itself
    // because it can also be called directly.
    marcar_->setVisible(ctx_.usuario.tieneAcceso(AccesoListaRec::Reportes));
    QAction* excel = procesos_->addAction(L("Importación de Facturas en Excel"));
    excel->setEnabled(false);
    excel->setToolTip(L(Pendiente));

    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    reportes->setToolTipsVisible(true);
    QAction* especiales =
        reportes->addAction(QStringLiteral("&Reportes Especiales"), this, &TfmRecC::reportesEspeciales);
    especiales->setObjectName(QStringLiteral("miReportesEspeciales"));
    QAction* control = reportes->addAction(L("Reporte de Control Presupuestal por Rango de Facturas"));
    control->setEnabled(false);
    control->setToolTip(L(Pendiente));

    conectaLista();
    connect(grid_, &ListGrid::activated, this, [this] { openDetail(); });
    connect(btAgregar_, &QPushButton::clicked, this, &TfmRecC::addReception);
    connect(btFiltro, &QPushButton::clicked, this, &TfmRecC::abreFiltro);
    buildList();
}

// The filter window is deleted together with the list. It is a guarded pointer, so if it was never
// opened or is already gone, nothing is deleted.
TfmRecC::~TfmRecC() {
    delete filtroVentana_;
}

TfmRecCDet* TfmRecC::editor() const {
    return editor_;
}

void TfmRecC::muestraEditor() {
    if (editor_) muestraVentana(editor_);
}

// The cast is valid because abreFiltro opens that window as a TfmFiltroRecC.
TfmFiltroRecC* TfmRecC::ventanaFiltro() const {
    return static_cast<TfmFiltroRecC*>(filtroVentana_.data());
}

// This must run before any query is built, because the query builders read the tab and box texts
// from filtro_ and not from the widgets.
void TfmRecC::leeCajas() {
    filtro_.tab = tabs_->currentIndex();
    filtro_.contrato = cajas_[0]->text();
    filtro_.proveedor = cajas_[1]->text();
    filtro_.nombreProveedor = cajas_[2]->text();
    filtro_.factura = cajas_[3]->text();
    filtro_.obra = cajas_[4]->text();
}

// On tabs without dates, it disables the range commands and hides each date label, plus any
// sibling label named "<objectName>Titulo". A missing title label is simply skipped.
void TfmRecC::ajustaComandos() {
    const bool fechas = ListaRecepciones::usaFechas(filtro_.tab);
    rango_->setEnabled(fechas);
    anterior_->setEnabled(fechas);
    for (QLabel* l : {lbDesde_, lbHasta_}) {
        l->setVisible(fechas);
        if (auto* t = clientPanel()->findChild<QLabel*>(l->objectName() + QStringLiteral("Titulo")))
            t->setVisible(fechas);
    }
}

// The free filter is added on top of the base query. If adding it fails, the error is shown but
// the list still reloads, and the order choices are replaced by ListaRecepciones::ordenes() with
// filtro_.orden selected. The view is hidden during the reload and shown again whatever the
// result. The return value is the result of that reload.
bool TfmRecC::buildList() {
    leeCajas();
    ListaRecepciones::construye(grid_->query(), filtro_, ctx_.usuario, ctx_.parametros.ProveedorDigitos);
    if (libre_) {
        QString error;
        if (!libre_->aplica(grid_->query(), &error)) ctx_.ui.error(error);
        grid_->query().setOrdenes(ListaRecepciones::ordenes());
        grid_->query().setOrden(filtro_.orden);
    }
    grid_->view()->setVisible(false);
    const bool ok = grid_->reload();
    grid_->view()->setVisible(true);
    muestraEtiquetas(ListaRecepciones::usaFechas(filtro_.tab), ListaRecepciones::etiquetaTipo(filtro_, ctx_.usuario));
    ajustaComandos();
    return ok;
}

// Only double clicks on the two date labels are consumed, and they open rangoFechas(false). Every
// other event goes to the base class.
bool TfmRecC::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == lbDesde_ || watched == lbHasta_)) {
        rangoFechas(false);
        return true;
    }
    return TfmBase::eventFilter(watched, event);
}

// Restricts the list to one supplier. This also hides "Procesos Especiales" and disables both
// order-preparation actions, then rebuilds the list and moves to the last row.
void TfmRecC::setProveedor(const QString& oficina, const QString& clave, const QString& empresa) {
    filtro_.oficinaProveedor = oficina;
    filtro_.claveProveedor = clave;
    setWindowTitle(ListaRecepciones::titulo(clave, empresa));
    procesos_->menuAction()->setVisible(false);
    desdeOrden_->setEnabled(false);
    noRecibidas_->setEnabled(false);
    buildList();
    irAlFinal();
}

// Passing std::nullopt removes the free filter. In both cases the list is rebuilt at once.
void TfmRecC::setFiltroLibre(const std::optional<FiltroLibreRec>& f) {
    libre_ = f;
    buildList();
}

// Offers only works with status "ACTIVA". If the dialog is cancelled or returns no "Obra" value,
// the box is left unchanged.
void TfmRecC::seleccionaObra() {
    TfmSelecObra p(ctx_, this);
    p.setEstatus(QStringLiteral("ACTIVA"));
    p.buildList();
    if (p.exec() != QDialog::Accepted) return;
    const QVariant obra = p.valor(QStringLiteral("Obra"));
    if (obra.isNull()) return;
    cajas_[4]->setText(obra.toString());
}

// Returns no key when the list is empty or no row is current. Otherwise it reads Cia, Oficina and
// NumRec from the current row.
std::optional<ClaveRecepcion> TfmRecC::claveActual() const {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return std::nullopt;
    ClaveRecepcion c;
    c.Cia = grid_->value(QStringLiteral("Cia")).toString();
    c.Oficina = grid_->value(QStringLiteral("Oficina")).toString();
    c.NumRec = grid_->value(QStringLiteral("NumRec")).toInt();
    return c;
}

bool TfmRecC::openDetail() {
    const std::optional<ClaveRecepcion> clave = claveActual();
    if (!clave) return false;
    QVariant hay;
    // The reception is looked up again by its key first, so a row deleted since the list was
    // loaded produces the "not found" message instead of an empty editor.
    try {
        hay = ctx_.db.scalar(
            QStringLiteral("SELECT 1 FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
            {clave->Cia, clave->Oficina, clave->NumRec});
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
        return false;
    }
    if (hay.isNull()) {
        ctx_.ui.message(L("No Encontró Detalle de Recepción: ") + clave->texto());
        return false;
    }
    // Records whether the editor existed before editorVisible was called. Only an editor created
    // by this call is closed on failure; one that was already open stays as it was.
    const bool existia = editor_;
    TfmRecCDet* d = editorVisible(editor_);
    if (!d->muestra(*clave)) {
        if (!existia) d->close();
        ctx_.ui.message(L("No Encontró Detalle de Recepción: ") + clave->texto());
        return false;
    }
    muestraEditor();
    return true;
}

void TfmRecC::addReception() {
    if (!VerificaAcceso(ctx_.usuario, AccesoListaRec::Agregar, ctx_.ui)) return;
    // As in openDetail, agregaDocumento is told whether the editor was already open before this
    // call.
    const bool existia = editor_;
    agregaDocumento(editorVisible(editor_), existia);
}

void TfmRecC::searchByNumber() {
    // Runs the lock release before the dialog opens, when a LiberaLocks object was given.
    if (locks_) locks_->run();
    TfmVLMValor3 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca Recepción"));
    dialog.setEtiqueta1(QStringLiteral("Oficina"));
    dialog.setEtiqueta2(L("Recepción"));
    dialog.setTexto1(ctx_.parametros.OficinaDefault.toUpper());
    if (dialog.exec() != QDialog::Accepted) return;
    buscaRecepcion(dialog.texto1(), dialog.texto2());
}

// The office is trimmed and upper-cased and the number is trimmed before parsing. For example, "
// ofi1 " and " 25 " become OFI1 and 25, while "2a" is reported as not a valid integer and nothing
// is queried. Once the row is located, this returns true whatever openDetail then reports.
bool TfmRecC::buscaRecepcion(const QString& oficinaTecleada, const QString& numeroTecleado) {
    const QString oficina = oficinaTecleada.trimmed().toUpper();
    bool ok = false;
    const int n = numeroTecleado.trimmed().toInt(&ok);
    if (!ok) {
        ctx_.ui.error(L("'%1' no es un número entero válido").arg(numeroTecleado));
        return false;
    }
    leeCajas();
    // Replaces the grid query with a search built on the current tab and boxes, so the list keeps
    // showing the search result until the next buildList.
    ListaRecepciones::construyeBusqueda(grid_->query(), filtro_, ctx_.usuario,
                                        ctx_.parametros.ProveedorDigitos, oficina, n);
    grid_->reload();
    if (!grid_->locate({QStringLiteral("Oficina"), QStringLiteral("NumRec")}, {oficina, n})) {
        ctx_.ui.message(L("La Recepción ") + oficina + QStringLiteral("-") + numeroTecleado.trimmed() +
                        L(" No fué encontrada. Verificar búsqueda..."));
        return false;
    }
    grid_->view()->setFocus();
    openDetail();
    return true;
}

void TfmRecC::searchByInvoice() {
    TfmVLMValor2 dialog(ctx_.ui, this);
    dialog.setWindowTitle(L("Busca Recepción"));
    dialog.setEtiqueta(QStringLiteral("Factura"));
    if (dialog.exec() != QDialog::Accepted) return;
    buscaFactura(dialog.texto());
}

// If several receptions match, the first row of the result is opened.
bool TfmRecC::buscaFactura(const QString& factura) {
    leeCajas();
    ListaRecepciones::construyeFactura(grid_->query(), filtro_, ctx_.usuario, factura);
    grid_->reload();
    if (grid_->rowCount() == 0) {
        ctx_.ui.message(L("No encontró Factura ") + factura);
        return false;
    }
    grid_->setCurrentRow(0);
    grid_->view()->setFocus();
    openDetail();
    return true;
}

void TfmRecC::muestraSql() {
    TfmVLMQueryUsado dialog(ctx_.ui, this);
    dialog.setTexto(grid_->sqlShown());
    dialog.exec();
}

void TfmRecC::abreFiltro() {
    abreFiltroVentana<TfmFiltroRecC>(this);
}

// The enabled check also stops direct calls on a supplier-restricted list, where setProveedor
// disables this action. A cancelled picker or an order number of 0 or less does nothing.
void TfmRecC::preparaDesdeOrden() {
    if (!desdeOrden_->isEnabled()) return;
    TfmSelecOC picker(ctx_, this);
    const bool elegida = muestraSelecOC() ? muestraSelecOC()(picker) : picker.exec() == QDialog::Accepted;
    if (!elegida || picker.numOC() <= 0) return;
    ClaveOrden oc;
    oc.Cia = picker.cia();
    oc.Oficina = picker.oficina();
    oc.NumOC = picker.numOC();
    const bool existia = editor_;
    TfmRecCDet* d = editorVisible(editor_);
    // If the editor cannot prepare the reception from the order, a newly created editor is closed
    // and the list is not rebuilt.
    if (!d->nuevaDeOrden(oc)) {
        if (!existia) d->close();
        return;
    }
    muestraEditor();
    // The list again, on the reception just made.
    const ClaveRecepcion nueva = d->clave();
    buildList();
    // If the new reception is not in the list, for example because the tab or date range excludes
    // it, the list moves to its last row instead.
    if (!grid_->locate({QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("NumRec")},
                       {nueva.Cia, nueva.Oficina, nueva.NumRec}))
        irAlFinal();
}

// Flips the current row's ReporteCP: a marked row is written as 0, an unmarked one as 1. The list
// is then rebuilt, and it beeps and returns false when the same key is not found again.
bool TfmRecC::marcaReporteCP() {
    if (!VerificaAcceso(ctx_.usuario, AccesoListaRec::Reportes, ctx_.ui)) return false;
    const std::optional<ClaveRecepcion> clave = claveActual();
    if (!clave) return false;
    const bool marcada = grid_->value(QStringLiteral("ReporteCP")).toBool();
    try {
        ctx_.db.execute(
            QStringLiteral("UPDATE KRVRecC SET ReporteCP = ? WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
            {marcada ? 0 : 1, clave->Cia, clave->Oficina, clave->NumRec});
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
        return false;
    }
    buildList();
    if (!grid_->locate({QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("NumRec")},
                       {clave->Cia, clave->Oficina, clave->NumRec})) {
        ctx_.ui.beep();
        return false;
    }
    return true;
}

// With an empty list the clipboard is left untouched; copiaContrato works the same way.
void TfmRecC::copiaProveedor() {
    if (grid_->rowCount() == 0) return;
    QGuiApplication::clipboard()->setText(grid_->value(QStringLiteral("Proveedor")).toString());
}

void TfmRecC::copiaContrato() {
    if (grid_->rowCount() == 0) return;
    QGuiApplication::clipboard()->setText(grid_->value(QStringLiteral("Contrato")).toString());
}

// The report is given the list's own grid model as "quRecCFP". When a free filter is active, its
// expression is passed along as the report's filter text.
void TfmRecC::reportesEspeciales() {
    if (!VerificaAcceso(ctx_.usuario, AccesoListaRec::Reportes, ctx_.ui)) return;
    ReportSources fuentes;
    fuentes.add(QStringLiteral("quRecCFP"), sourceFromModel(*grid_->model()));
    FiltrosReporte filtros;
    if (libre_) filtros.filtro = libre_->expresion();
    abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::Recepciones,
                 QStringLiteral("Table quRecCFP"), std::move(fuentes), filtros);
}

// Delegates to the shared supplier opener, using the Recepciones access right and module number.
TfmRecC* abreRecepcionesProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores) {
    return TfmListaDocumentos::abreDeProveedor<TfmRecC>(desde, ctx, proveedores, Acceso::Recepciones,
                                                         int(Modulo::Recepciones));
}

} // namespace krv3
