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

#include <QCloseEvent>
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
const char* const Pendiente = "Disponible cuando se instale ese módulo";
} // namespace

std::pair<QDate, QDate>& TfmOC::rangoAnterior() {
    static std::pair<QDate, QDate> rango;
    return rango;
}

TfmOC::TfmOC(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), locks_(locks) {
    setObjectName(QStringLiteral("TfmOC"));
    setWindowTitle(L("Módulo de Ordenes de Compra (Montos Comprometidos de Obras)"));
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
    btAgregar_->setAccessibleName(QStringLiteral("Agregar Ord.Compra Nueva"));
    btAgregar_->setToolTip(QStringLiteral("Agregar Ord.Compra Nueva"));
    btAgregar_->setVisible(ctx_.usuario.tieneAcceso(AccesoOC::Agregar));
    top->addWidget(btAgregar_);
    const char* captions[5] = {"Contrato", "Prov.", "Nombre de Proveedor", "Obra", "Referencia"};
    const char* names[5] = {"edContrato", "edProveedor", "edNombreProveedor", "edObra", "edReferencia"};
    const int anchos[5] = {15, 6, 60, 6, 30};
    const int chars[5] = {12, 7, 24, 6, 14};
    for (int i = 0; i < 5; ++i) {
        auto* form = new QFormLayout;
        cajas_[i] = new QLineEdit(clientPanel());
        cajas_[i]->setObjectName(QLatin1String(names[i]));
        cajas_[i]->setAccessibleName(L(captions[i]));
        cajas_[i]->setMaxLength(anchos[i]);
        cajas_[i]->setMinimumWidth(cajas_[i]->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars[i] + 12);
        form->addRow(L(captions[i]), cajas_[i]);
        top->addLayout(form, i == 2 ? 3 : 1);
        connect(cajas_[i], &QLineEdit::textChanged, this, [this] {
            buildList();
            irAlFinal();
        });
    }
    auto* btPend = new QPushButton(QStringLiteral("O.C.&Pendientes"), clientPanel());
    btPend->setObjectName(QStringLiteral("bbPendientes"));
    btPend->setToolTip(QStringLiteral("Productos Pendientes de Recibir"));
    top->addWidget(btPend);
    layout->addLayout(top);

    auto* etiquetas = new QHBoxLayout;
    auto etiqueta = [&](const char* caption, const char* name) {
        etiquetas->addWidget(new QLabel(L(caption), clientPanel()));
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

    auto* filtros = new QTabWidget(clientPanel());
    auto* page = new QWidget(filtros);
    auto* pl = new QVBoxLayout(page);
    tabs_ = new QTabBar(page);
    tabs_->setObjectName(QStringLiteral("tsEstatus"));
    tabs_->setAccessibleName(QStringLiteral("Estatus"));
    for (const QString& t : ListaOrdenes::tabs())
        tabs_->addTab(t);
    pl->addWidget(tabs_);
    grid_ = new ListGrid(ctx_, Navigator::Movement, page);
    grid_->setDefinicion(ListaOrdenes::definicion());
    grid_->setCamposClave(ListaOrdenes::definicion().claves);
    pl->addWidget(grid_, 1);
    filtros->addTab(page, QStringLiteral("Filtros Predefinidos"));
    layout->addWidget(filtros, 1);

    // The grid's pop-up: range, company, work type, then its own order and export items.
    QMenu* menu = grid_->contextMenu();
    QAction* primero = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    auto* rango = new QAction(QStringLiteral("Rango de &Fechas"), menu);
    rango->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(rango, &QAction::triggered, this, [this] { rangoFechas(false); });
    auto* anterior = new QAction(QStringLiteral("Rango de Fechas &Anterior"), menu);
    anterior->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    connect(anterior, &QAction::triggered, this, [this] { rangoFechas(true); });
    menu->insertAction(primero, rango);
    menu->insertAction(primero, anterior);
    addAction(rango);
    addAction(anterior);
    auto* cia = new QMenu(L("Compañía Analizada"), menu);
    cia->addAction(QStringLiteral("Todas"), this, [this] {
        setCia(QString());
        irAlFinal();
    });
    cia->addAction(L("Selección de Compañía"), this, &TfmOC::seleccionaCia);
    menu->insertMenu(primero, cia);
    auto* tipo = new QMenu(QStringLiteral("Tipo de Obra"), menu);
    tipo->addAction(QStringLiteral("Todas"), this, [this] {
        setTipoObra(QString());
        irAlFinal();
    });
    tipo->addAction(QStringLiteral("Seleccionar Tipo de Obra"), this, &TfmOC::seleccionaTipoObra);
    menu->insertMenu(primero, tipo);
    if (primero) primero->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    consultas->addAction(L("Búsqueda de Ord.Compra por Número"), this, &TfmOC::searchByNumber)
        ->setShortcut(QKeySequence(Qt::Key_F5));
    consultas->addAction(L("Análisis de SQL Usado"), this, &TfmOC::muestraSql)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    importacion_ = menuBar()->addMenu(L("Importación"));
    QAction* excel = importacion_->addAction(L("Importación de Ordenes de Compra en Excel"));
    excel->setEnabled(false);
    excel->setToolTip(L(Pendiente));
    importacion_->setToolTipsVisible(true);
    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    QAction* especiales = reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] {
        if (VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui))
            abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompra,
                                *grid_->model());
    });
    especiales->setObjectName(QStringLiteral("miReportesEspeciales"));

    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        buildList();
        irAlFinal();
    });
    connect(grid_, &ListGrid::orderChanged, this, [this](int i) {
        filtro_.orden = i;
        grid_->view()->setFocus();
    });
    connect(grid_, &ListGrid::activated, this, &TfmOC::openDetail);
    connect(btAgregar_, &QPushButton::clicked, this, &TfmOC::addOrder);
    connect(btFiltro, &QPushButton::clicked, this, &TfmOC::abreFiltro);
    connect(btPend, &QPushButton::clicked, this, &TfmOC::abrePendientes);
    buildList();
}

TfmOC::~TfmOC() {
    delete filtroVentana_;
}

TfmOCDet* TfmOC::editor() const {
    return editor_;
}

TfmOCDet* TfmOC::editorVisible() {
    if (!editor_) {
        editor_ = new TfmOCDet(ctx_, grid_, parentWidget());
        editor_->setAttribute(Qt::WA_DeleteOnClose);
        editor_->setWindowFlag(Qt::Window);
    }
    return editor_;
}

TfmFiltroOC* TfmOC::ventanaFiltro() const {
    return filtroVentana_;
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
    ListaOrdenes::construye(grid_->query(), filtro_, ctx_.usuario, ctx_.parametros.ProveedorDigitos);
    if (libre_) {
        QString error;
        if (!libre_->aplica(grid_->query(), &error)) ctx_.ui.error(error);
        grid_->query().setOrdenes(ListaOrdenes::ordenes());
        grid_->query().setOrden(filtro_.orden);
    }
    grid_->view()->setVisible(false);
    const bool ok = grid_->reload();
    grid_->view()->setVisible(true);
    const bool fechas = ListaOrdenes::usaFechas(filtro_.tab);
    lbDesde_->setText(fechas ? filtro_.desde.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lbHasta_->setText(fechas ? filtro_.hasta.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lbCia_->setText(filtro_.cia.isEmpty() ? QStringLiteral("TODAS") : filtro_.cia);
    lbTipo_->setText(ListaOrdenes::etiquetaTipo(filtro_, ctx_.usuario));
    return ok;
}

void TfmOC::irAlFinal() {
    grid_->setCurrentRow(grid_->rowCount() - 1);
    grid_->view()->setFocus();
}

void TfmOC::showEvent(QShowEvent* event) {
    const bool primera = !shownFlag();
    TfmBase::showEvent(event);
    if (locks_) locks_->run();
    if (primera) irAlFinal();
}

void TfmOC::closeEvent(QCloseEvent* event) {
    filtro_.oficinaProveedor.clear();
    filtro_.claveProveedor.clear();
    if (filtroVentana_) filtroVentana_->close();
    TfmBase::closeEvent(event);
}

void TfmOC::setRango(const QDate& desde, const QDate& hasta) {
    filtro_.desde = desde;
    filtro_.hasta = hasta;
    rangoAnterior() = {desde, hasta};
    buildList();
}

void TfmOC::setCia(const QString& cia) {
    filtro_.cia = cia;
    buildList();
}

void TfmOC::setTipoObra(const QString& tipo) {
    filtro_.tipoObra = tipo;
    buildList();
}

void TfmOC::setProveedor(const QString& oficina, const QString& clave, const QString& empresa) {
    filtro_.oficinaProveedor = oficina;
    filtro_.claveProveedor = clave;
    setWindowTitle(QStringLiteral("Módulo de Ordenes de Compra. Proveedor: ") + clave + QStringLiteral(" - ") +
                   empresa);
    importacion_->menuAction()->setVisible(false);
    btAgregar_->setVisible(false);
    buildList();
    irAlFinal();
}

void TfmOC::setFiltroLibre(const std::optional<FiltroLibreOC>& f) {
    libre_ = f;
    buildList();
}

void TfmOC::rangoFechas(bool anterior) {
    TfmVLMRangoFecha dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Rangos de Fechas"));
    const auto& previo = rangoAnterior();
    const bool usaPrevio = anterior && previo.first.isValid() && previo.second.isValid();
    dialog.setDesde(usaPrevio ? previo.first : filtro_.desde);
    dialog.setHasta(usaPrevio ? previo.second : filtro_.hasta);
    if (dialog.exec() != QDialog::Accepted) return;
    setRango(dialog.desde(), dialog.hasta());
    irAlFinal();
}

void TfmOC::seleccionaCia() {
    TfmSeleccCia picker(ctx_, this);
    picker.posiciona(filtro_.cia);
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setCia(picker.valor().toString());
    irAlFinal();
}

void TfmOC::seleccionaTipoObra() {
    if (!TfmSeleccTipoObra::permitido(ctx_)) return;
    TfmSeleccTipoObra picker(ctx_, this);
    picker.posiciona(filtro_.tipoObra);
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setTipoObra(picker.valor().toString());
    irAlFinal();
}

void TfmOC::openDetail() {
    if (grid_->rowCount() == 0) return;
    ClaveOrden clave;
    clave.Cia = grid_->value(QStringLiteral("Cia")).toString();
    clave.Oficina = grid_->value(QStringLiteral("Oficina")).toString();
    clave.NumOC = grid_->value(QStringLiteral("NumOC")).toInt();
    const bool existia = editor_;
    TfmOCDet* d = editorVisible();
    if (!d->muestra(clave)) {
        if (!existia) d->close();
        ctx_.ui.message(QStringLiteral("No Encontró Detalle de Ord.Compra: ") + QString::number(clave.NumOC));
        return;
    }
    if (d->isMinimized()) d->setWindowState(d->previousState() & ~Qt::WindowMinimized);
    d->show();
    d->raise();
    d->activateWindow();
}

void TfmOC::addOrder() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Agregar, ctx_.ui)) return;
    const bool existia = editor_;
    TfmOCDet* d = editorVisible();
    if (!d->nueva()) {
        if (!existia) d->close();
        return;
    }
    if (d->isMinimized()) d->setWindowState(d->previousState() & ~Qt::WindowMinimized);
    d->show();
    d->raise();
    d->activateWindow();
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
    const QString oficina = oficinaTecleada.trimmed().toUpper();
    bool ok = false;
    const int n = numeroTecleado.trimmed().toInt(&ok);
    if (!ok) {
        ctx_.ui.error(QStringLiteral("'%1' is not a valid integer value").arg(numeroTecleado));
        return false;
    }
    leeCajas();
    ListaOrdenes::construyeBusqueda(grid_->query(), filtro_, ctx_.usuario, ctx_.parametros.ProveedorDigitos, n);
    grid_->reload();
    if (!grid_->locate({QStringLiteral("Oficina"), QStringLiteral("NumOC")}, {oficina, n})) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("La O.C. ") + oficina + QStringLiteral("-") + numeroTecleado.trimmed() +
                        L(" No fúe encontrada. Verifica búsqueda..."));
        return false;
    }
    openDetail();
    return true;
}

void TfmOC::muestraSql() {
    ctx_.ui.message(grid_->sqlShown());
}

void TfmOC::abreFiltro() {
    if (!filtroVentana_) {
        filtroVentana_ = new TfmFiltroOC(ctx_, this, nullptr);
        filtroVentana_->setAttribute(Qt::WA_DeleteOnClose);
    }
    filtroVentana_->show();
    filtroVentana_->raise();
    filtroVentana_->activateWindow();
}

TfmOC* abreOrdenesProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores) {
    if (proveedores.rowCount() == 0) return nullptr;
    if (!VerificaAcceso(ctx.usuario, Acceso::OrdenesCompra, ctx.ui)) return nullptr;
    const QString oficina = proveedores.value(QStringLiteral("Oficina")).toString();
    const QString clave = proveedores.value(QStringLiteral("Clave")).toString();
    const QString empresa = proveedores.value(QStringLiteral("Empresa")).toString();
    QWidget* principal = desde->parentWidget();
    TfmOC* lista = nullptr;
    if (principal) {
        bool abierta = false;
        // The main window keeps one window per module and knows which modules exclude each other.
        if (QMetaObject::invokeMethod(principal, "abreModuloNumero", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, abierta), Q_ARG(int, int(Modulo::OrdenesCompra)))) {
            if (!abierta) return nullptr;
            lista = principal->findChild<TfmOC*>(QString(), Qt::FindDirectChildrenOnly);
        } else {
            lista = principal->findChild<TfmOC*>(QString(), Qt::FindDirectChildrenOnly);
        }
    }
    if (!lista) {
        lista = new TfmOC(ctx, nullptr, principal);
        lista->setAttribute(Qt::WA_DeleteOnClose);
        lista->setWindowFlag(Qt::Window);
        lista->show();
    }
    lista->setProveedor(oficina, clave, empresa);
    lista->raise();
    lista->activateWindow();
    return lista;
}

void TfmOC::abrePendientes() {
    TfmOCPend pend(ctx_, this);
    pend.exec();
}

} // namespace krv3
