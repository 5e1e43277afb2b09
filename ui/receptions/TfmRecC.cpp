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
#include "ui/orders/TfmOC.h"
#include "ui/orders/TfmSelecOC.h"
#include "ui/receptions/TfmFiltroRecC.h"
#include "ui/receptions/TfmRecCDet.h"
#include "ui/reports/AbreReportes.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmSelecObra.h"

#include <QClipboard>
#include <QCloseEvent>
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
const char* const Pendiente = "Disponible cuando se instale ese módulo";
} // namespace

std::function<bool(TfmSelecOC&)>& TfmRecC::muestraSelecOC() {
    static std::function<bool(TfmSelecOC&)> f;
    return f;
}

TfmRecC::TfmRecC(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), locks_(locks) {
    setObjectName(QStringLiteral("TfmRecC"));
    setWindowTitle(ListaRecepciones::titulo());
    const QDate hoy = ctx_.reloj.FechaServidor();
    filtro_.desde = QDate(hoy.year(), hoy.month(), 1);
    filtro_.hasta = hoy;
    auto* layout = new QVBoxLayout(clientPanel());

    auto* top = new QHBoxLayout;
    auto* btFiltro = new QPushButton(QStringLiteral("Filtro Especial"), clientPanel());
    btFiltro->setObjectName(QStringLiteral("bbFiltro"));
    top->addWidget(btFiltro);
    btAgregar_ = new QPushButton(QStringLiteral("+"), clientPanel());
    btAgregar_->setObjectName(QStringLiteral("sbAgregar"));
    btAgregar_->setAccessibleName(L("Agregar Recepción Nueva"));
    btAgregar_->setToolTip(L("Agregar Recepción Nueva"));
    btAgregar_->setVisible(ctx_.usuario.tieneAcceso(AccesoListaRec::Agregar));
    top->addWidget(btAgregar_);
    const char* captions[5] = {"Contrato", "Prov.", "Nombre de Proveedor", "Factura", "Obra"};
    const char* names[5] = {"edContrato", "edProveedor", "edNombreProveedor", "edFactura", "edObra"};
    const int anchos[5] = {15, 6, 60, 30, 6};
    const int chars[5] = {12, 7, 24, 14, 6};
    for (int i = 0; i < 5; ++i) {
        auto* form = new QFormLayout;
        cajas_[i] = new QLineEdit(clientPanel());
        cajas_[i]->setObjectName(QLatin1String(names[i]));
        cajas_[i]->setAccessibleName(L(captions[i]));
        cajas_[i]->setMaxLength(anchos[i]);
        cajas_[i]->setMinimumWidth(cajas_[i]->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars[i] +
                                   12);
        if (i == 4) {
            auto* fila = new QHBoxLayout;
            fila->addWidget(cajas_[i], 1);
            auto* btObra = new QToolButton(clientPanel());
            btObra->setObjectName(QStringLiteral("sbObra"));
            btObra->setText(QStringLiteral("..."));
            btObra->setToolTip(QStringLiteral("Selecciona Obra"));
            btObra->setAccessibleName(QStringLiteral("Selecciona Obra"));
            connect(btObra, &QToolButton::clicked, this, &TfmRecC::seleccionaObra);
            fila->addWidget(btObra);
            form->addRow(L(captions[i]), fila);
        } else {
            form->addRow(L(captions[i]), cajas_[i]);
        }
        top->addLayout(form, i == 2 ? 3 : 1);
        connect(cajas_[i], &QLineEdit::textChanged, this, [this] {
            buildList();
            irAlFinal();
        });
    }
    layout->addLayout(top);

    auto* etiquetas = new QHBoxLayout;
    auto etiqueta = [&](const char* caption, const char* name) {
        auto* titulo = new QLabel(L(caption), clientPanel());
        titulo->setObjectName(QLatin1String(name) + QStringLiteral("Titulo"));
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
    for (QLabel* l : {lbDesde_, lbHasta_})
        l->installEventFilter(this);

    auto* filtros = new QTabWidget(clientPanel());
    auto* page = new QWidget(filtros);
    auto* pl = new QVBoxLayout(page);
    tabs_ = new QTabBar(page);
    tabs_->setObjectName(QStringLiteral("tsEstatus"));
    tabs_->setAccessibleName(QStringLiteral("Estatus"));
    for (const QString& t : ListaRecepciones::tabs())
        tabs_->addTab(t);
    pl->addWidget(tabs_);
    grid_ = new ListGrid(ctx_, Navigator::Movement, page);
    const DefinicionLista def = ListaRecepciones::definicion(ctx_.db.dialect());
    grid_->setDefinicion(def);
    grid_->setCamposClave(def.claves);
    pl->addWidget(grid_, 1);
    filtros->addTab(page, QStringLiteral("Filtros Predefinidos"));
    layout->addWidget(filtros, 1);

    // The grid's pop-up: range, company, work type, then its own order and export items.
    QMenu* menu = grid_->contextMenu();
    QAction* primero = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    rango_ = new QAction(QStringLiteral("Rango de &Fechas"), menu);
    rango_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(rango_, &QAction::triggered, this, [this] { rangoFechas(false); });
    anterior_ = new QAction(QStringLiteral("Rango de Fechas &Anterior"), menu);
    anterior_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    connect(anterior_, &QAction::triggered, this, [this] { rangoFechas(true); });
    menu->insertAction(primero, rango_);
    menu->insertAction(primero, anterior_);
    addAction(rango_);
    addAction(anterior_);
    auto* cia = new QMenu(L("Compañía Analizada"), menu);
    cia->addAction(QStringLiteral("Todas"), this, [this] {
        setCia(QString());
        irAlFinal();
    });
    cia->addAction(L("Selección de Compañía"), this, &TfmRecC::seleccionaCia);
    menu->insertMenu(primero, cia);
    auto* tipo = new QMenu(QStringLiteral("Tipo de Obra"), menu);
    tipo->addAction(QStringLiteral("Todas"), this, [this] {
        setTipoObra(QString());
        irAlFinal();
    });
    tipo->addAction(QStringLiteral("Seleccionar Tipo de Obra"), this, &TfmRecC::seleccionaTipoObra);
    menu->insertMenu(primero, tipo);
    if (primero) primero->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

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

    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        buildList();
        irAlFinal();
    });
    connect(grid_, &ListGrid::orderChanged, this, [this](int i) {
        filtro_.orden = i;
        grid_->view()->setFocus();
    });
    connect(grid_, &ListGrid::activated, this, [this] { openDetail(); });
    connect(btAgregar_, &QPushButton::clicked, this, &TfmRecC::addReception);
    connect(btFiltro, &QPushButton::clicked, this, &TfmRecC::abreFiltro);
    buildList();
}

TfmRecC::~TfmRecC() {
    delete filtroVentana_;
}

TfmRecCDet* TfmRecC::editor() const {
    return editor_;
}

TfmRecCDet* TfmRecC::editorVisible() {
    if (!editor_) {
        editor_ = new TfmRecCDet(ctx_, grid_, parentWidget());
        editor_->setAttribute(Qt::WA_DeleteOnClose);
        editor_->setWindowFlag(Qt::Window);
    }
    return editor_;
}

void TfmRecC::muestraEditor() {
    TfmRecCDet* d = editor_;
    if (!d) return;
    if (d->isMinimized()) d->setWindowState(d->previousState() & ~Qt::WindowMinimized);
    d->show();
    d->raise();
    d->activateWindow();
}

TfmFiltroRecC* TfmRecC::ventanaFiltro() const {
    return filtroVentana_;
}

void TfmRecC::leeCajas() {
    filtro_.tab = tabs_->currentIndex();
    filtro_.contrato = cajas_[0]->text();
    filtro_.proveedor = cajas_[1]->text();
    filtro_.nombreProveedor = cajas_[2]->text();
    filtro_.factura = cajas_[3]->text();
    filtro_.obra = cajas_[4]->text();
}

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
    const bool fechas = ListaRecepciones::usaFechas(filtro_.tab);
    lbDesde_->setText(fechas ? filtro_.desde.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lbHasta_->setText(fechas ? filtro_.hasta.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lbCia_->setText(filtro_.cia.isEmpty() ? QStringLiteral("TODAS") : filtro_.cia);
    lbTipo_->setText(ListaRecepciones::etiquetaTipo(filtro_, ctx_.usuario));
    ajustaComandos();
    return ok;
}

void TfmRecC::irAlFinal() {
    grid_->setCurrentRow(grid_->rowCount() - 1);
    grid_->view()->setFocus();
}

void TfmRecC::showEvent(QShowEvent* event) {
    const bool primera = !shownFlag();
    TfmBase::showEvent(event);
    if (locks_) locks_->run();
    if (primera) irAlFinal();
}

void TfmRecC::closeEvent(QCloseEvent* event) {
    filtro_.oficinaProveedor.clear();
    filtro_.claveProveedor.clear();
    if (filtroVentana_) filtroVentana_->close();
    TfmBase::closeEvent(event);
}

bool TfmRecC::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == lbDesde_ || watched == lbHasta_)) {
        rangoFechas(false);
        return true;
    }
    return TfmBase::eventFilter(watched, event);
}

void TfmRecC::setRango(const QDate& desde, const QDate& hasta) {
    filtro_.desde = desde;
    filtro_.hasta = hasta;
    TfmOC::rangoAnterior() = {desde, hasta};
    buildList();
}

void TfmRecC::setCia(const QString& cia) {
    filtro_.cia = cia;
    buildList();
}

void TfmRecC::setTipoObra(const QString& tipo) {
    filtro_.tipoObra = tipo;
    buildList();
}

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

void TfmRecC::setFiltroLibre(const std::optional<FiltroLibreRec>& f) {
    libre_ = f;
    buildList();
}

void TfmRecC::rangoFechas(bool anterior) {
    if (!ListaRecepciones::usaFechas(tabs_->currentIndex())) return;
    TfmVLMRangoFecha dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Rangos de Fechas"));
    const auto& previo = TfmOC::rangoAnterior();
    const bool usaPrevio = anterior && previo.first.isValid() && previo.second.isValid();
    dialog.setDesde(usaPrevio ? previo.first : filtro_.desde);
    dialog.setHasta(usaPrevio ? previo.second : filtro_.hasta);
    if (dialog.exec() != QDialog::Accepted) return;
    setRango(dialog.desde(), dialog.hasta());
    irAlFinal();
}

void TfmRecC::seleccionaCia() {
    TfmSeleccCia picker(ctx_, this);
    picker.posiciona(filtro_.cia);
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setCia(picker.valor().toString());
    irAlFinal();
}

void TfmRecC::seleccionaTipoObra() {
    if (!TfmSeleccTipoObra::permitido(ctx_)) return;
    TfmSeleccTipoObra picker(ctx_, this);
    picker.posiciona(filtro_.tipoObra);
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setTipoObra(picker.valor().toString());
    irAlFinal();
}

void TfmRecC::seleccionaObra() {
    TfmSelecObra p(ctx_, this);
    p.setEstatus(QStringLiteral("ACTIVA"));
    p.buildList();
    if (p.exec() != QDialog::Accepted) return;
    const QVariant obra = p.valor(QStringLiteral("Obra"));
    if (obra.isNull()) return;
    cajas_[4]->setText(obra.toString());
}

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
    const bool existia = editor_;
    TfmRecCDet* d = editorVisible();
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
    const bool existia = editor_;
    TfmRecCDet* d = editorVisible();
    if (!d->nueva()) {
        if (!existia) d->close();
        return;
    }
    muestraEditor();
}

void TfmRecC::searchByNumber() {
    if (locks_) locks_->run();
    TfmVLMValor3 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca Recepción"));
    dialog.setEtiqueta1(QStringLiteral("Oficina"));
    dialog.setEtiqueta2(L("Recepción"));
    dialog.setTexto1(ctx_.parametros.OficinaDefault.toUpper());
    if (dialog.exec() != QDialog::Accepted) return;
    buscaRecepcion(dialog.texto1(), dialog.texto2());
}

bool TfmRecC::buscaRecepcion(const QString& oficinaTecleada, const QString& numeroTecleado) {
    const QString oficina = oficinaTecleada.trimmed().toUpper();
    bool ok = false;
    const int n = numeroTecleado.trimmed().toInt(&ok);
    if (!ok) {
        ctx_.ui.error(L("'%1' no es un número entero válido").arg(numeroTecleado));
        return false;
    }
    leeCajas();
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
    if (!filtroVentana_) {
        filtroVentana_ = new TfmFiltroRecC(ctx_, this, nullptr);
        filtroVentana_->setAttribute(Qt::WA_DeleteOnClose);
    }
    filtroVentana_->show();
    filtroVentana_->raise();
    filtroVentana_->activateWindow();
}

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
    TfmRecCDet* d = editorVisible();
    if (!d->nuevaDeOrden(oc)) {
        if (!existia) d->close();
        return;
    }
    muestraEditor();
    // The list again, on the reception just made.
    const ClaveRecepcion nueva = d->clave();
    buildList();
    if (!grid_->locate({QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("NumRec")},
                       {nueva.Cia, nueva.Oficina, nueva.NumRec}))
        irAlFinal();
}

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

void TfmRecC::copiaProveedor() {
    if (grid_->rowCount() == 0) return;
    QGuiApplication::clipboard()->setText(grid_->value(QStringLiteral("Proveedor")).toString());
}

void TfmRecC::copiaContrato() {
    if (grid_->rowCount() == 0) return;
    QGuiApplication::clipboard()->setText(grid_->value(QStringLiteral("Contrato")).toString());
}

void TfmRecC::reportesEspeciales() {
    if (!VerificaAcceso(ctx_.usuario, AccesoListaRec::Reportes, ctx_.ui)) return;
    ReportSources fuentes;
    fuentes.add(QStringLiteral("quRecCFP"), sourceFromModel(*grid_->model()));
    FiltrosReporte filtros;
    if (libre_) filtros.filtro = libre_->expresion();
    abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::Recepciones,
                 QStringLiteral("Table quRecCFP"), std::move(fuentes), filtros);
}

TfmRecC* abreRecepcionesProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores) {
    if (proveedores.rowCount() == 0) return nullptr;
    if (!VerificaAcceso(ctx.usuario, Acceso::Recepciones, ctx.ui)) return nullptr;
    const QString oficina = proveedores.value(QStringLiteral("Oficina")).toString();
    const QString clave = proveedores.value(QStringLiteral("Clave")).toString();
    const QString empresa = proveedores.value(QStringLiteral("Empresa")).toString();
    QWidget* principal = desde->parentWidget();
    TfmRecC* lista = nullptr;
    if (principal) {
        bool abierta = false;
        // The main window keeps one window per module and knows which modules exclude each other.
        if (QMetaObject::invokeMethod(principal, "abreModuloNumero", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, abierta), Q_ARG(int, int(Modulo::Recepciones)))) {
            if (!abierta) return nullptr;
        }
        lista = principal->findChild<TfmRecC*>(QString(), Qt::FindDirectChildrenOnly);
    }
    if (!lista) {
        lista = new TfmRecC(ctx, nullptr, principal);
        lista->setAttribute(Qt::WA_DeleteOnClose);
        lista->setWindowFlag(Qt::Window);
        lista->show();
    }
    lista->setProveedor(oficina, clave, empresa);
    lista->raise();
    lista->activateWindow();
    return lista;
}

} // namespace krv3
