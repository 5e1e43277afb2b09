#include "ui/payments/TfmPagos1.h"
#include "ui/payments/TfmFiltroPago.h"

#include "core/common/Fechas.h"
#include "core/common/Formatos.h"
#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/LiberaLocks.h"
#include "core/data/RegUsuario.h"
#include "core/data/ReporteModulo.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMRangoFecha.h"
#include "ui/common/dialogs/TfmVLMValor2.h"
#include "ui/common/dialogs/TfmVLMValor3.h"
#include "ui/payments/LlenaRejilla.h"
#include "ui/payments/TfmRecCPagos.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmVistaPreliminar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {

// Converts UTF-8 literals so that accented captions such as "Búsqueda" or "Antigüedad" keep their
// characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Empty until setMuestraPagos sets it; while empty, abreRecepcion runs the reception's window
// modally. One instance serves every TfmPagos1.
std::function<void(QDialog&)>& muestraPagos() {
    static std::function<void(QDialog&)> f;
    return f;
}

// Enter in a results grid opens the row, as a double click does.
class EnterEnRejilla : public QObject {
  public:
    // Return and Enter are consumed and call f_; returning true keeps the key from the watched
    // grid. Every other event goes to the default filter.
    EnterEnRejilla(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                f_();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

  private:
    std::function<void()> f_;
};

} // namespace

// One range for all payments windows. Both dates are invalid until the first setRango, and
// rangoFechas(true) then falls back to the current filter.
std::pair<QDate, QDate>& TfmPagos1::rangoAnterior() {
    static std::pair<QDate, QDate> rango;
    return rango;
}

void TfmPagos1::setMuestraPagos(std::function<void(QDialog&)> f) {
    muestraPagos() = std::move(f);
}

// The server date seeds the range as a single day, so the first load shows today's payments.
// buildList runs only at the end, after every widget it reads exists.
TfmPagos1::TfmPagos1(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), locks_(locks) {
    setObjectName(QStringLiteral("TfmPagos1"));
    setWindowTitle(QStringLiteral("Pagos a Proveedores"));
    hoy_ = ctx_.reloj.FechaServidor();
    filtro_.desde = hoy_;
    filtro_.hasta = hoy_;
    auto* layout = new QVBoxLayout(clientPanel());

    auto* etiquetas = new QHBoxLayout;
    // Returns the bold value label and writes its caption label through titulo. The constructor
    // watches all four labels, so a double click on any of them opens the range dialog.
    auto etiqueta = [&](const char* caption, const char* name, QLabel** titulo) {
        *titulo = new QLabel(L(caption), clientPanel());
        etiquetas->addWidget(*titulo);
        auto* l = new QLabel(clientPanel());
        l->setObjectName(QLatin1String(name));
        l->setAccessibleName(L(caption));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        etiquetas->addWidget(l);
        etiquetas->addSpacing(12);
        return l;
    };
    lbDesde_ = etiqueta("Desde:", "lbDesde", &lbDesdeT_);
    lbHasta_ = etiqueta("Hasta:", "lbHasta", &lbHastaT_);
    for (QLabel* l : {lbDesde_, lbHasta_, lbDesdeT_, lbHastaT_})
        l->installEventFilter(this);
    btAntiguedad_ = new QPushButton(QStringLiteral("Antig.Saldos"), clientPanel());
    btAntiguedad_->setObjectName(QStringLiteral("bbAntiguedad"));
    etiquetas->addWidget(btAntiguedad_);
    auto* btDia = new QPushButton(QStringLiteral("Pagos/Día"), clientPanel());
    btDia->setObjectName(QStringLiteral("bbPagosDia"));
    etiquetas->addWidget(btDia);
    auto* btReportes = new QPushButton(QStringLiteral("Reportes"), clientPanel());
    btReportes->setObjectName(QStringLiteral("bbReportes"));
    etiquetas->addWidget(btReportes);
    etiquetas->addStretch(1);
    layout->addLayout(etiquetas);

    pestanas_ = new QTabWidget(clientPanel());
    pestanas_->setObjectName(QStringLiteral("pcPagos"));
    auto* todos = new QWidget(pestanas_);
    auto* tl = new QVBoxLayout(todos);
    btAbre_ = new QPushButton(QStringLiteral("Abrir o Cerrar Tabla"), todos);
    btAbre_->setObjectName(QStringLiteral("bbAbrir"));
    auto* filtroTodos = new QPushButton(QStringLiteral("Filtro"), todos);
    filtroTodos->setObjectName(QStringLiteral("bbFiltro"));
    connect(filtroTodos, &QPushButton::clicked, this, [this] { abreFiltro(FiltroListaPagos::Todos); });
    auto* barraTodos = new QHBoxLayout;
    barraTodos->addWidget(btAbre_);
    barraTodos->addWidget(filtroTodos);
    barraTodos->addStretch(1);
    tl->addLayout(barraTodos);
    gTodos_ = new ListGrid(ctx_, Navigator::Movement, todos);
    // Both grids take the same definition and key fields, built for hoy_ and the database dialect.
    gTodos_->setDefinicion(ListaPagos::definicion(hoy_, ctx_.db.dialect()));
    gTodos_->setCamposClave(ListaPagos::definicion(hoy_, ctx_.db.dialect()).claves);
    gTodos_->setVisible(false);
    tl->addWidget(gTodos_, 1);

    panel_ = new QWidget(todos);
    panel_->setObjectName(QStringLiteral("pnBusqueda"));
    auto* pl = new QVBoxLayout(panel_);
    pl->addWidget(new QLabel(L("Búsqueda de Pagos a Proveedores"), panel_));
    auto* fila = new QHBoxLayout;
    cbBusqueda_ = new QComboBox(panel_);
    cbBusqueda_->setObjectName(QStringLiteral("cbBusqueda"));
    cbBusqueda_->addItems(ListaPagos::busquedas());
    fila->addWidget(cbBusqueda_);
    edBusqueda_ = new QLineEdit(panel_);
    edBusqueda_->setObjectName(QStringLiteral("edBusqueda"));
    edBusqueda_->setAccessibleName(L("Búsqueda"));
    edBusqueda_->setMaxLength(60);
    fila->addWidget(edBusqueda_, 1);
    pl->addLayout(fila);
    resultados_ = new QTableWidget(panel_);
    resultados_->setObjectName(QStringLiteral("sgBusqueda"));
    resultados_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultados_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pl->addWidget(resultados_, 1);
    lbBusqueda_ = new QLabel(panel_);
    lbBusqueda_->setObjectName(QStringLiteral("lbBusqueda"));
    pl->addWidget(lbBusqueda_);
    panel_->setVisible(false);
    tl->addWidget(panel_, 1);
    pestanas_->addTab(todos, QStringLiteral("Todos"));

    auto* fp = new QWidget(pestanas_);
    auto* fl = new QVBoxLayout(fp);
    sub_ = new QTabBar(fp);
    sub_->setObjectName(QStringLiteral("tsEstatus"));
    for (const QString& t : ListaPagos::subPestanas())
        sub_->addTab(t);
    auto* barraFP = new QHBoxLayout;
    barraFP->addWidget(sub_, 1);
    auto* filtroFP = new QPushButton(QStringLiteral("Filtro"), fp);
    filtroFP->setObjectName(QStringLiteral("bbFiltroFP"));
    connect(filtroFP, &QPushButton::clicked, this, [this] { abreFiltro(FiltroListaPagos::Predefinidos); });
    barraFP->addWidget(filtroFP);
    fl->addLayout(barraFP);
    gFP_ = new ListGrid(ctx_, Navigator::Movement, fp);
    gFP_->setDefinicion(ListaPagos::definicion(hoy_, ctx_.db.dialect()));
    gFP_->setCamposClave(ListaPagos::definicion(hoy_, ctx_.db.dialect()).claves);
    fl->addWidget(gFP_, 1);
    pestanas_->addTab(fp, QStringLiteral("Filtros Predefinidos"));
    // Set before the currentChanged connection below, so this switch triggers no rebuild; the
    // final buildList loads this tab. Tab indices equal the FiltroListaPagos values, which
    // gridActivo and libre_ rely on.
    pestanas_->setCurrentIndex(FiltroListaPagos::Predefinidos);
    layout->addWidget(pestanas_, 1);

    acRango_ = new QAction(QStringLiteral("Rango de &Fechas"), this);
    acRango_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(acRango_, &QAction::triggered, this, [this] { rangoFechas(false); });
    acAnterior_ = new QAction(QStringLiteral("Rango de Fechas &Anterior"), this);
    acAnterior_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    connect(acAnterior_, &QAction::triggered, this, [this] { rangoFechas(true); });
    addAction(acRango_);
    addAction(acAnterior_);
    // Each grid's context menu gets the two range actions at its top, and whatever action was
    // first before gets Ctrl+R. A change of order is saved in filtro_ so that later rebuilds keep
    // it.
    for (ListGrid* g : {gTodos_, gFP_}) {
        QMenu* menu = g->contextMenu();
        QAction* primero = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        menu->insertAction(primero, acRango_);
        menu->insertAction(primero, acAnterior_);
        if (primero) primero->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        connect(g, &ListGrid::activated, this, &TfmPagos1::abreRecepcion);
        connect(g, &ListGrid::orderChanged, this, [this](int i) { filtro_.orden = i; });
    }

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    consultas->addAction(L("Busca por &Número de Recepción"), this, [this] {
        TfmVLMValor3 d(ctx_.ui, this);
        d.setWindowTitle(L("Busca Recepción"));
        d.setEtiqueta1(L("Oficina"));
        d.setEtiqueta2(L("Recepción"));
        d.setTexto1(ctx_.parametros.OficinaDefault);
        if (listaCerrada() || d.exec() != QDialog::Accepted) return;
        buscaRecepcion(d.texto1(), d.texto2());
    })->setShortcut(QKeySequence(Qt::Key_F5));
    // Refuses when the active list is closed. f receives the typed text only if the dialog is
    // accepted.
    auto pideValor = [this](const QString& etiqueta, std::function<void(const QString&)> f) {
        if (listaCerrada()) return;
        TfmVLMValor2 d(ctx_.ui, this);
        d.setWindowTitle(L("Busca Pago"));
        d.setEtiqueta(etiqueta);
        if (d.exec() != QDialog::Accepted) return;
        f(d.texto());
    };
    consultas->addAction(L("Busca por &Número de Pago"), this, [this, pideValor] {
        pideValor(L("Pago"), [this](const QString& v) { buscaPago(v); });
    })->setShortcut(QKeySequence(Qt::Key_F6));
    consultas->addAction(L("Busca por Número de Factura"), this, [this, pideValor] {
        pideValor(L("Factura"), [this](const QString& v) { buscaFactura(v); });
    });
    consultas->addAction(L("&Búsqueda Especial de Pagos"), this, &TfmPagos1::busquedaEspecial)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    consultas->addAction(L("&Sumatoria de Pagos"), this, &TfmPagos1::sumatoria)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    consultas->addAction(L("Análisis de SQL Usado"), this, &TfmPagos1::muestraSql)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    reportes->addAction(QStringLiteral("Reportes"), this, &TfmPagos1::reportes);
    reportes->addAction(QStringLiteral("Antig.Saldos"), this, &TfmPagos1::antiguedadSaldos);
    reportes->addAction(L("Pagos/Día"), this, &TfmPagos1::pagosPorDia);

    // A change of tab or status sub-tab reloads the now active grid and moves to its last row.
    connect(pestanas_, &QTabWidget::currentChanged, this, [this] {
        buildList();
        irAlFinal(gridActivo());
    });
    connect(sub_, &QTabBar::currentChanged, this, [this] {
        buildList();
        irAlFinal(gridActivo());
    });
    connect(btAbre_, &QPushButton::clicked, this, &TfmPagos1::abreCierraTodos);
    connect(btAntiguedad_, &QPushButton::clicked, this, &TfmPagos1::antiguedadSaldos);
    connect(btDia, &QPushButton::clicked, this, &TfmPagos1::pagosPorDia);
    connect(btReportes, &QPushButton::clicked, this, &TfmPagos1::reportes);
    connect(edBusqueda_, &QLineEdit::returnPressed, this, &TfmPagos1::ejecutaBusqueda);
    connect(resultados_, &QTableWidget::cellDoubleClicked, this, [this] { abreResultado(); });
    // The filter is parented to this window, which owns it for its lifetime.
    resultados_->installEventFilter(new EnterEnRejilla(this, [this] { abreResultado(); }));
    buildList();
}

TfmPagos1::~TfmPagos1() {
    // Filter windows delete themselves on close, and QPointer then reads null, so only windows
    // still open are deleted here.
    for (auto& v : ventanasFiltro_)
        delete v;
}

ListGrid* TfmPagos1::gridActivo() const {
    return pestanas_->currentIndex() == FiltroListaPagos::Todos ? gTodos_ : gFP_;
}

bool TfmPagos1::buildList() {
    filtro_.pestana = pestanas_->currentIndex();
    filtro_.sub = sub_->currentIndex();
    bool ok = true;
    ListGrid* g = gridActivo();
    const bool abierta = g == gFP_ || todosAbierta_;
    if (abierta) {
        ListaPagos::construye(g->query(), filtro_, ctx_.usuario, hoy_);
        if (const auto& libre = libre_[filtro_.pestana]) {
            QString error;
            if (!libre->aplica(g->query(), &error)) ctx_.ui.error(error);
        }
        ok = g->reload();
    }
    actualizaEtiquetas();
    return ok;
}

void TfmPagos1::actualizaEtiquetas() {
    // When ListaPagos::muestraAntiguedad holds for the filter, the date labels and range actions
    // are hidden and the ageing button is shown; otherwise the reverse.
    const bool fechas = !ListaPagos::muestraAntiguedad(filtro_);
    for (QWidget* w : {static_cast<QWidget*>(lbDesde_), static_cast<QWidget*>(lbHasta_),
                       static_cast<QWidget*>(lbDesdeT_), static_cast<QWidget*>(lbHastaT_)})
        w->setVisible(fechas);
    acRango_->setVisible(fechas);
    acAnterior_->setVisible(fechas);
    btAntiguedad_->setVisible(!fechas);
    lbDesde_->setText(FechaTexto(true, filtro_.desde));
    lbHasta_->setText(FechaTexto(true, filtro_.hasta));
}

void TfmPagos1::irAlFinal(ListGrid* g) {
    if (!g->isVisible() && g == gTodos_ && !todosAbierta_) return;
    g->setCurrentRow(g->rowCount() - 1);
    g->view()->setFocus();
}

// A double click on a date or its caption acts like "Rango de Fechas", starting from the current
// range.
bool TfmPagos1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == lbDesde_ || watched == lbHasta_ || watched == lbDesdeT_ || watched == lbHastaT_)) {
        rangoFechas(false);
        return true;
    }
    return TfmBase::eventFilter(watched, event);
}

void TfmPagos1::showEvent(QShowEvent* event) {
    // Read before TfmBase::showEvent so the first show can be told apart. Locks run on every show;
    // moving to the last predefined row happens only on the first.
    const bool primera = !shownFlag();
    TfmBase::showEvent(event);
    if (locks_) locks_->run();
    if (primera) irAlFinal(gFP_);
}

// Closing only hides the grid and leaves its rows as they were; opening rebuilds it and moves to
// the end.
void TfmPagos1::abreCierraTodos() {
    todosAbierta_ = !todosAbierta_;
    gTodos_->setVisible(todosAbierta_);
    if (todosAbierta_) {
        buildList();
        irAlFinal(gTodos_);
    }
}

void TfmPagos1::setRango(const QDate& desde, const QDate& hasta) {
    filtro_.desde = desde;
    filtro_.hasta = hasta;
    // Also stored as the shared previous range, which "Anterior" in any payments window can offer
    // later.
    rangoAnterior() = {desde, hasta};
    buildList();
}

void TfmPagos1::setTipoObra(const QString& tipo) {
    filtro_.tipoObra = tipo;
    buildList();
}

void TfmPagos1::rangoFechas(bool anterior) {
    TfmVLMRangoFecha dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Rangos de Fechas"));
    const auto& previo = rangoAnterior();
    // The stored range is used only for "Anterior" and only when both its dates are valid. In a
    // run where no range has been accepted yet, "Anterior" opens with the current filter's dates.
    const bool usaPrevio = anterior && previo.first.isValid() && previo.second.isValid();
    dialog.setDesde(usaPrevio ? previo.first : filtro_.desde);
    dialog.setHasta(usaPrevio ? previo.second : filtro_.hasta);
    if (dialog.exec() != QDialog::Accepted) return;
    setRango(dialog.desde(), dialog.hasta());
    irAlFinal(gridActivo());
}

void TfmPagos1::abreRecepcion() {
    ListGrid* g = gridActivo();
    // Nothing happens on an empty grid or with no current row. The key comes from the row's Cia,
    // Oficina and NumRec columns.
    if (g->rowCount() == 0 || g->currentRow() < 0) return;
    ClaveRecepcion rec{g->value(L("Cia")).toString(), g->value(L("Oficina")).toString(),
                       g->value(L("NumRec")).toInt()};
    TfmRecCPagos w(ctx_, rec, this);
    if (!w.encontrada()) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Encontró Recepción: ") + rec.texto());
        return;
    }
    // When tests have set the hook, they get the window instead of a modal run.
    if (muestraPagos())
        muestraPagos()(w);
    else
        w.exec();
}

bool TfmPagos1::listaCerrada() {
    if (gridActivo() == gTodos_ && !todosAbierta_) {
        ctx_.ui.message(L("Tabla de Pagos Cerrada. No Factible Buscar..."));
        return true;
    }
    return false;
}

bool TfmPagos1::buscaRecepcion(const QString& oficinaTecleada, const QString& numero) {
    if (listaCerrada()) return false;
    // The office is trimmed and upper-cased, so " ab " looks for "AB". A number that does not
    // parse as an integer gives the same not-found message as a missing row.
    const QString oficina = oficinaTecleada.trimmed().toUpper();
    bool ok = false;
    const int n = numero.trimmed().toInt(&ok);
    // locate on both columns moves the current row, which abreRecepcion then reads.
    if (!ok || !gridActivo()->locate({L("Oficina"), L("NumRec")}, {oficina, n})) {
        ctx_.ui.beep();
        ctx_.ui.message(L("La Recepción ") + oficina + L("-") + numero.trimmed() +
                        L(" No Existe en Rango Especificado..."));
        return false;
    }
    abreRecepcion();
    return true;
}

bool TfmPagos1::buscaPago(const QString& numero) {
    if (listaCerrada()) return false;
    bool ok = false;
    const int n = numero.trimmed().toInt(&ok);
    // Same flow as buscaRecepcion, keyed on the "Pago" column alone.
    if (!ok || !gridActivo()->locate(L("Pago"), n)) {
        ctx_.ui.beep();
        ctx_.ui.message(L("El Pago ") + numero.trimmed() + L(" No Existe en Rango Especificado..."));
        return false;
    }
    abreRecepcion();
    return true;
}

bool TfmPagos1::buscaFactura(const QString& factura) {
    if (listaCerrada()) return false;
    // An empty text after trimming is reported as not found even if findRow matched a row. A match
    // must become the current row before abreRecepcion, because that method reads the current row.
    const QString f = QuitaBlancosDerecha(factura);
    const int fila = gridActivo()->findRow(L("Factura"), f, -1, true);
    if (f.isEmpty() || fila < 0) {
        ctx_.ui.beep();
        ctx_.ui.message(L("La Factura ") + f + L(" No Existe en Rango Especificado..."));
        return false;
    }
    gridActivo()->setCurrentRow(fila);
    abreRecepcion();
    return true;
}

void TfmPagos1::busquedaEspecial() {
    if (pestanas_->currentIndex() != FiltroListaPagos::Todos) return;
    panel_->setVisible(!panel_->isVisible());
    if (panel_->isVisible()) edBusqueda_->setFocus();
}

bool TfmPagos1::ejecutaBusqueda() {
    FiltroListaPagos f = filtro_;
    f.pestana = FiltroListaPagos::Todos;
    ListQuery q(ctx_.db.dialect(), QString());
    QString error;
    if (!ListaPagos::construyeBusqueda(q, f, ctx_.usuario, cbBusqueda_->currentIndex(), edBusqueda_->text(), &error)) {
        ctx_.ui.beep();
        ctx_.ui.message(error);
        return false;
    }
    const QString sql = q.sql();
    // The generated SQL runs only if EsSoloConsulta accepts it. A builder error, a rejected
    // statement or a DbError each beeps, shows a message and returns false.
    if (!EsSoloConsulta(sql)) {
        ctx_.ui.beep();
        ctx_.ui.message(L("Comando de SQL No Válido. Verificar."));
        return false;
    }
    int filas = 0;
    try {
        QSqlQuery r = ctx_.db.exec(sql, q.binds());
        filas = LlenaRejilla(resultados_, r);
    } catch (const DbError& e) {
        ctx_.ui.beep();
        ctx_.ui.error(L("Error al Ejecutar Query. Verificar Datos...") + QLatin1Char('\n') + e.text());
        return false;
    }
    lbBusqueda_->setText(QString::number(filas) + L(" Registro(s) Encontrado(s)"));
    if (filas > 0 && !todosAbierta_) abreCierraTodos();
    if (filas > 0) resultados_->setCurrentCell(0, 0);
    return filas > 0;
}

void TfmPagos1::abreResultado() {
    const int fila = resultados_->currentRow();
    if (fila < 0) return;
    int columna = -1;
    // Headers are matched to "Pago" without regard to case, and the last matching column wins.
    // With no such column or no selected row, nothing happens.
    for (int c = 0; c < resultados_->columnCount(); ++c)
        if (resultados_->horizontalHeaderItem(c)->text().compare(L("Pago"), Qt::CaseInsensitive) == 0) columna = c;
    if (columna < 0) return;
    const QString pago = resultados_->item(fila, columna)->text();
    // The payment is looked up in gTodos_, which is also the active grid while this tab's panel is
    // in use, so abreRecepcion opens that row.
    if (!todosAbierta_) abreCierraTodos();
    if (!gTodos_->locate(L("Pago"), pago.toInt())) {
        ctx_.ui.beep();
        ctx_.ui.message(L("El Pago ") + pago + L(" No Existe en Rango Especificado..."));
        return;
    }
    abreRecepcion();
}

void TfmPagos1::sumatoria() {
    try {
        // The sum is computed in the database from filtro_, not from the loaded rows; a DbError is
        // shown as an error.
        ctx_.ui.message(ListaPagos::sumatoria(ctx_.db, filtro_, ctx_.usuario).texto());
    } catch (const DbError& e) {
        ctx_.ui.error(L("Error al Calcular Sumatoria") + QLatin1Char('\n') + e.text());
    }
}

void TfmPagos1::muestraSql() {
    ctx_.ui.message(gridActivo()->sqlShown());
}

void TfmPagos1::reportes() {
    const bool todos = gridActivo() == gTodos_;
    // The report module follows the active grid, and the grid's model is passed as the data.
    abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras,
                        todos ? ReporteModulo::Pagos : ReporteModulo::PagosFiltros, *gridActivo()->model());
}

bool TfmPagos1::imprimeLista(const QString& archivo, const QString& pregunta) {
    // Returns false when the user declines, when the format file is missing from the data folder,
    // or when it fails to load. The report gets the user, company name and both range dates as
    // text.
    if (!ctx_.ui.confirm(pregunta, L("Pagos"))) return false;
    const QString path = archivoReporte(ctx_.dataFolder(), archivo);
    if (!QFileInfo::exists(path)) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Encontró Formato de Reporte: ") + path);
        return false;
    }
    ReportDefinition def;
    const ReportFileResult r = cargaReporte(path, {ctx_.usuario.Usuario, ctx_.parametros.EmpresaNombre,
                                                   FechaTexto(true, filtro_.desde), FechaTexto(true, filtro_.hasta)},
                                            &def);
    if (!r.ok) {
        ctx_.ui.beep();
        ctx_.ui.error(r.error);
        return false;
    }
    const bool todos = gridActivo() == gTodos_;
    ReportSources fuentes;
    // The data source is named after the active list, quPago or quPagoFP, and is taken from the
    // grid's loaded model.
    fuentes.add(todos ? L("quPago") : L("quPagoFP"), sourceFromModel(*gridActivo()->model()));
    ReportLayoutOptions options;
    options.dataFolder = ctx_.dataFolder();
    ReportDocument doc = layoutReport(def, fuentes, options);
    TfmVistaPreliminar v(ctx_, doc, def, fuentes, archivo, this);
    v.exec();
    return true;
}

void TfmPagos1::antiguedadSaldos() {
    // The ageing report needs the active query ordered by provider; otherwise it only explains
    // that.
    if (gridActivo()->query().orden() != ListaPagos::OrdenProveedor) {
        ctx_.ui.message(L("Es necesario que esté Ordenada la Información por Proveedor"));
        return;
    }
    imprimeLista(L("AntigSaldosProv.QR2"), L("¿ Desea Imprimir Reporte de Antigüedad de Saldos ?"));
}

void TfmPagos1::pagosPorDia() {
    // The per-day report needs the active query ordered by payment date.
    if (gridActivo()->query().orden() != ListaPagos::OrdenFechaPago) {
        ctx_.ui.message(L("Es necesario que esté Ordenada la Información por Fecha de Pago"));
        return;
    }
    imprimeLista(L("PagoDia.QR2"), L("¿ Desea Imprimir Reporte de Pagos por Día ?"));
}

void TfmPagos1::setFiltroLibre(int lista, const std::optional<FiltroLibrePago>& f) {
    // Indices other than the two lists are ignored. An empty optional lifts that list's criteria.
    // A list that is not the current tab picks them up on its next buildList, when its tab is
    // selected.
    if (lista != FiltroListaPagos::Todos && lista != FiltroListaPagos::Predefinidos) return;
    libre_[lista] = f;
    if (pestanas_->currentIndex() == lista) buildList();
}

TfmFiltroPago* TfmPagos1::abreFiltro(int lista) {
    if (lista != FiltroListaPagos::Todos && lista != FiltroListaPagos::Predefinidos) return nullptr;
    if (!ventanasFiltro_[lista]) {
        ventanasFiltro_[lista] = lista == FiltroListaPagos::Todos ? new TfmFiltroPago(ctx_, this, nullptr)
                                                                   : new TfmFiltroPagoFP(ctx_, this, nullptr);
        ventanasFiltro_[lista]->setAttribute(Qt::WA_DeleteOnClose);
    }
    ventanasFiltro_[lista]->show();
    ventanasFiltro_[lista]->raise();
    ventanasFiltro_[lista]->activateWindow();
    return ventanasFiltro_[lista];
}

} // namespace krv3
