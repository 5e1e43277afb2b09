/*
 * Lays out and drives the common parts of a purchasing document list: each list calls
 * construyeCajas, construyeEtiquetas, construyeGrid, construyeMenuContextual and conectaLista to
 * build the search boxes, the value labels, the status tabs with the grid, and the grid's pop-up.
 * Every filter change (a box typed in, a tab switched, a range, company or work type chosen)
 * writes into the list's FiltroListaDocumentos through filtroDocumentos() or triggers buildList
 * directly, and usually ends with irAlFinal on the last row. construyeGrid must come before
 * construyeMenuContextual and conectaLista, which use grid_ and tabs_. The last accepted date
 * range lives in one static pair shared by every list window.
 */
#include "ui/documents/TfmListaDocumentos.h"

#include "core/data/AppContext.h"
#include "core/data/LiberaLocks.h"
#include "core/data/ListCursor.h"
#include "core/data/RegUsuario.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMRangoFecha.h"
#include "ui/documents/EditorDocumento.h"
#include "ui/session/TfmSeleccion.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Reads UTF-8 literals, so accented captions show correctly.
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Function-local static, created on the first call and shared by all lists. Both dates stay
// invalid until some setRango runs.
std::pair<QDate, QDate>& TfmListaDocumentos::rangoAnterior() {
    static std::pair<QDate, QDate> rango;
    return rango;
}

TfmListaDocumentos::TfmListaDocumentos(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), locks_(locks) {}

// Refuses in this order: no supplier row, then a missing access right, then a refusal by the main
// window's module check. The three output strings are filled only after the first two checks pass.
bool TfmListaDocumentos::puedeAbrirDeProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores, int acceso,
                                               int modulo, QString* oficina, QString* clave, QString* empresa) {
    if (proveedores.rowCount() == 0) return false;
    if (!VerificaAcceso(ctx.usuario, acceso, ctx.ui)) return false;
    *oficina = proveedores.value(QStringLiteral("Oficina")).toString();
    *clave = proveedores.value(QStringLiteral("Clave")).toString();
    *empresa = proveedores.value(QStringLiteral("Empresa")).toString();
    // With no parent there is no main window to ask, so the open is allowed.
    QWidget* principal = desde->parentWidget();
    if (!principal) return true;
    bool abierta = false;
    // The main window keeps one window per module and knows which modules exclude each other.
    if (QMetaObject::invokeMethod(principal, "abreModuloNumero", Qt::DirectConnection, Q_RETURN_ARG(bool, abierta),
                                  Q_ARG(int, modulo)))
        return abierta;
    // Reached when the main window has no invokable abreModuloNumero(int). The invocation then
    // fails and the open goes ahead.
    return true;
}

// Every box rebuilds the list on each keystroke and then jumps to the last row. A botonEn outside
// 0..4 (the default is -1) means no picker button, and *boton is written only when a box index
// matches botonEn.
QHBoxLayout* TfmListaDocumentos::construyeCajas(QVBoxLayout* layout, const Caja (&cajas)[5],
                                                const QString& agregarTexto, bool agregarVisible,
                                                QPushButton** btFiltro, int botonEn, QToolButton** boton) {
    auto* top = new QHBoxLayout;
    *btFiltro = new QPushButton(QStringLiteral("Filtro Especial"), clientPanel());
    (*btFiltro)->setObjectName(QStringLiteral("bbFiltro"));
    top->addWidget(*btFiltro);
    btAgregar_ = new QPushButton(QStringLiteral("+"), clientPanel());
    btAgregar_->setObjectName(QStringLiteral("sbAgregar"));
    btAgregar_->setAccessibleName(agregarTexto);
    btAgregar_->setToolTip(agregarTexto);
    btAgregar_->setVisible(agregarVisible);
    top->addWidget(btAgregar_);
    for (int i = 0; i < 5; ++i) {
        auto* form = new QFormLayout;
        cajas_[i] = new QLineEdit(clientPanel());
        cajas_[i]->setObjectName(QLatin1String(cajas[i].name));
        cajas_[i]->setAccessibleName(L(cajas[i].caption));
        cajas_[i]->setMaxLength(cajas[i].ancho);
        // Minimum width is the width of '0' times chars, plus 12 pixels. For example, a 7-pixel
        // '0' and chars 8 give 7*8+12 = 68.
        cajas_[i]->setMinimumWidth(cajas_[i]->fontMetrics().horizontalAdvance(QLatin1Char('0')) * cajas[i].chars +
                                   12);
        if (i == botonEn) {
            auto* fila = new QHBoxLayout;
            fila->addWidget(cajas_[i], 1);
            *boton = new QToolButton(clientPanel());
            fila->addWidget(*boton);
            form->addRow(L(cajas[i].caption), fila);
        } else {
            form->addRow(L(cajas[i].caption), cajas_[i]);
        }
        // The third box gets stretch 3 against 1 for the others, so it takes most of the spare
        // width.
        top->addLayout(form, i == 2 ? 3 : 1);
        connect(cajas_[i], &QLineEdit::textChanged, this, [this] {
            buildList();
            irAlFinal();
        });
    }
    layout->addLayout(top);
    return top;
}

void TfmListaDocumentos::construyeEtiquetas(QVBoxLayout* layout, bool conTitulos) {
    auto* etiquetas = new QHBoxLayout;
    // Returns the value label; the caption label stays reachable only through the layout.
    auto etiqueta = [&](const char* caption, const char* name) {
        auto* titulo = new QLabel(L(caption), clientPanel());
        if (conTitulos) titulo->setObjectName(QLatin1String(name) + QStringLiteral("Titulo"));
        etiquetas->addWidget(titulo);
        auto* l = new QLabel(clientPanel());
        l->setObjectName(QLatin1String(name));
        l->setAccessibleName(L(caption));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        etiquetas->addWidget(l);
        etiquetas->addSpacing(12);
        return l;
    };
    lbDesde_ = etiqueta("Desde:", "lbDesde");
    lbHasta_ = etiqueta("Hasta:", "lbHasta");
    lbCia_ = etiqueta("Cía:", "lbCia");
    lbTipo_ = etiqueta("Tipo de Obra:", "lbTipo");
    etiquetas->addStretch(1);
    layout->addLayout(etiquetas);
}

// The tab bar and the grid share one page of a QTabWidget. The grid stretches within the page and
// the tab widget within layout, so the list fills the spare height.
void TfmListaDocumentos::construyeGrid(QVBoxLayout* layout, const QStringList& tabs, const DefinicionLista& def) {
    auto* filtros = new QTabWidget(clientPanel());
    auto* page = new QWidget(filtros);
    auto* pl = new QVBoxLayout(page);
    tabs_ = new QTabBar(page);
    tabs_->setObjectName(QStringLiteral("tsEstatus"));
    tabs_->setAccessibleName(QStringLiteral("Estatus"));
    for (const QString& t : tabs)
        tabs_->addTab(t);
    pl->addWidget(tabs_);
    grid_ = new ListGrid(ctx_, Navigator::Movement, page);
    grid_->setDefinicion(def);
    grid_->setCamposClave(def.claves);
    pl->addWidget(grid_, 1);
    filtros->addTab(page, QStringLiteral("Filtros Predefinidos"));
    layout->addWidget(filtros, 1);
}

// The range items and the company and work type sub-menus go before whatever action was first in
// the grid's menu. On an empty menu, primero is nullptr and insertAction appends them.
void TfmListaDocumentos::construyeMenuContextual(QAction** rango, QAction** anterior) {
    QMenu* menu = grid_->contextMenu();
    QAction* primero = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    *rango = new QAction(QStringLiteral("Rango de &Fechas"), menu);
    (*rango)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(*rango, &QAction::triggered, this, [this] { rangoFechas(false); });
    *anterior = new QAction(QStringLiteral("Rango de Fechas &Anterior"), menu);
    (*anterior)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    connect(*anterior, &QAction::triggered, this, [this] { rangoFechas(true); });
    menu->insertAction(primero, *rango);
    menu->insertAction(primero, *anterior);
    // Also added to the window, so Ctrl+F and Ctrl+F12 work without opening the menu.
    addAction(*rango);
    addAction(*anterior);
    auto* cia = new QMenu(L("Compañía Analizada"), menu);
    cia->addAction(QStringLiteral("Todas"), this, [this] {
        setCia(QString());
        irAlFinal();
    });
    cia->addAction(L("Selección de Compañía"), this, &TfmListaDocumentos::seleccionaCia);
    menu->insertMenu(primero, cia);
    auto* tipo = new QMenu(QStringLiteral("Tipo de Obra"), menu);
    tipo->addAction(QStringLiteral("Todas"), this, [this] {
        setTipoObra(QString());
        irAlFinal();
    });
    tipo->addAction(QStringLiteral("Seleccionar Tipo de Obra"), this, &TfmListaDocumentos::seleccionaTipoObra);
    menu->insertMenu(primero, tipo);
    // Ctrl+R goes to the action that was first before these inserts, when there was one.
    if (primero) primero->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
}

void TfmListaDocumentos::conectaLista() {
    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        buildList();
        irAlFinal();
    });
    // The grid's chosen order index is written into the filter, and focus returns to the grid.
    connect(grid_, &ListGrid::orderChanged, this, [this](int i) {
        filtroDocumentos().orden = i;
        grid_->view()->setFocus();
    });
}

void TfmListaDocumentos::muestraEtiquetas(bool fechas, const QString& tipo) {
    const FiltroListaDocumentos& f = filtroDocumentos();
    // fechas false blanks both dates, for tabs that do not use the range.
    lbDesde_->setText(fechas ? f.desde.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lbHasta_->setText(fechas ? f.hasta.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // An empty company means every company and shows as TODAS.
    lbCia_->setText(f.cia.isEmpty() ? QStringLiteral("TODAS") : f.cia);
    lbTipo_->setText(tipo);
}

void TfmListaDocumentos::irAlFinal() {
    // On an empty grid this asks for row -1, and what that does rests on ListGrid.
    grid_->setCurrentRow(grid_->rowCount() - 1);
    grid_->view()->setFocus();
}

void TfmListaDocumentos::muestraVentana(TfmBase* w) {
    // Only the minimized bit of previousState is cleared, so a window that was maximized comes
    // back maximized.
    if (w->isMinimized()) w->setWindowState(w->previousState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

// Returns false when the editor refuses a new document. An editor made just for this call (existia
// false) is closed then, while one that already existed stays open.
bool TfmListaDocumentos::agregaDocumento(EditorDocumento* d, bool existia) {
    if (!d->nueva()) {
        if (!existia) d->close();
        return false;
    }
    muestraVentana(d);
    return true;
}

void TfmListaDocumentos::showEvent(QShowEvent* event) {
    // Read before TfmBase::showEvent runs, so only the first show jumps to the last row. locks_
    // runs on every show when it was given.
    const bool primera = !shownFlag();
    TfmBase::showEvent(event);
    if (locks_) locks_->run();
    if (primera) irAlFinal();
}

void TfmListaDocumentos::closeEvent(QCloseEvent* event) {
    // The office and supplier key are cleared, so the supplier restriction does not outlast the
    // window. The filter window is closed along with the list.
    filtroDocumentos().oficinaProveedor.clear();
    filtroDocumentos().claveProveedor.clear();
    if (filtroVentana_) filtroVentana_->close();
    TfmBase::closeEvent(event);
}

void TfmListaDocumentos::setRango(const QDate& desde, const QDate& hasta) {
    filtroDocumentos().desde = desde;
    filtroDocumentos().hasta = hasta;
    // Also stored as rangoAnterior, which Ctrl+F12 offers in any list.
    rangoAnterior() = {desde, hasta};
    buildList();
}

void TfmListaDocumentos::setCia(const QString& cia) {
    filtroDocumentos().cia = cia;
    buildList();
}

void TfmListaDocumentos::setTipoObra(const QString& tipo) {
    filtroDocumentos().tipoObra = tipo;
    buildList();
}

void TfmListaDocumentos::rangoFechas(bool anterior) {
    // With setRangoSoloConFechas(true), a tab that ListaDocumentos::usaFechas rejects opens no
    // dialog.
    if (rangoSoloConFechas_ && !ListaDocumentos::usaFechas(tabs_->currentIndex())) return;
    TfmVLMRangoFecha dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Rangos de Fechas"));
    const auto& previo = rangoAnterior();
    // The previous range is used only when asked for and both its dates are valid. Otherwise the
    // dialog starts from this list's own range, as happens before any range was ever accepted.
    const bool usaPrevio = anterior && previo.first.isValid() && previo.second.isValid();
    dialog.setDesde(usaPrevio ? previo.first : filtroDocumentos().desde);
    dialog.setHasta(usaPrevio ? previo.second : filtroDocumentos().hasta);
    if (dialog.exec() != QDialog::Accepted) return;
    setRango(dialog.desde(), dialog.hasta());
    irAlFinal();
}

void TfmListaDocumentos::seleccionaCia() {
    TfmSeleccCia picker(ctx_, this);
    picker.posiciona(filtroDocumentos().cia);
    // A cancelled dialog or a null value leaves the company as it was, and the list is not
    // rebuilt.
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setCia(picker.valor().toString());
    irAlFinal();
}

void TfmListaDocumentos::seleccionaTipoObra() {
    // When TfmSeleccTipoObra::permitido says no, the picker never opens and nothing changes.
    if (!TfmSeleccTipoObra::permitido(ctx_)) return;
    TfmSeleccTipoObra picker(ctx_, this);
    picker.posiciona(filtroDocumentos().tipoObra);
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setTipoObra(picker.valor().toString());
    irAlFinal();
}

} // namespace krv3
