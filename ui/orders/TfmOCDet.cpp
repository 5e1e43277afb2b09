#include "ui/orders/TfmOCDet.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/ListCursor.h"
#include "core/data/RegUsuario.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/EnterAvanza.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "core/orders/LineaOrdenRules.h"
#include "core/orders/OrdenadoA.h"
#include "core/orders/OrdenReportes.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportRenderer.h"
#include "core/data/ReporteModulo.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmMailForm.h"
#include "ui/reports/TfmVistaPreliminar.h"
#include "core/orders/ProcesosOrden.h"
#include "core/orders/TotalesOrden.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/contracts/TfmSelecContrato.h"
#include "ui/orders/TfmOC3.h"
#include "ui/orders/TfmOCProd.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmSelecObra.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QShortcut>
#include <QSqlQuery>
#include <QToolButton>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

using Col = DatasetTableModel::Columna;
using Tipo = DatasetTableModel::Tipo;

Col col(const char* campo, const char* titulo = "", Tipo tipo = Tipo::Texto, bool soloLectura = false) {
    Col c;
    c.campo = L(campo);
    c.titulo = L(titulo);
    c.tipo = tipo;
    c.soloLectura = soloLectura;
    return c;
}

using Getter = std::function<QVariant(const QString&)>;

// What a line is worth, from the row's own fields, as the line rules compute it.
CalculoLineaOC calculoLinea(const Getter& v) {
    DatosLineaOC d;
    d.cantidad = v(L("Cantidad")).toDouble();
    d.costo = Money::fromVariant(v(L("Costo")));
    d.porcDesc = v(L("PorcDesc")).toDouble();
    d.porcDesc2 = v(L("PorcDesc2")).toDouble();
    d.porcIva = v(L("PorcIva")).toDouble();
    d.retencionIvaPorc = v(L("RetencionIvaPorc")).toDouble();
    d.retencionISRPorc = v(L("RetencionISRPorc")).toDouble();
    return CalculaLineaOC(d);
}

Col calc(const char* campo, const char* titulo, Money CalculoLineaOC::*miembro) {
    Col c = col(campo, titulo, Tipo::Monto, true);
    c.calculo = [miembro](const Getter& v) { return (calculoLinea(v).*miembro).toDouble(); };
    return c;
}

// What a distribution row still has open.
Col saldoPendiente() {
    Col c = col("SaldoPendiente", "Saldo Pendiente", Tipo::Monto, true);
    c.calculo = [](const Getter& v) {
        const auto m = [&](const char* f) { return Money::fromVariant(v(L(f))); };
        return (m("Monto") - m("Ejercido") - m("MontoCancelado") - m("MontoAhorrado")).toDouble();
    };
    return c;
}

std::vector<Col> columnasLineas() {
    return {col("Producto", "Código", Tipo::Texto, true),
            col("Nombre", "", Tipo::Texto, true),
            col("Cantidad", "", Tipo::Numero, true),
            col("Unidad", "", Tipo::Texto, true),
            col("Costo", "", Tipo::Monto, true),
            col("PorcDesc", "", Tipo::Numero, true),
            calc("CostoUCDesc", "Costo/UD", &CalculoLineaOC::costoUCDesc),
            calc("SubTotal1", "SubTotal", &CalculoLineaOC::subTotal1),
            col("PorcIva", "", Tipo::Numero, true),
            col("RetencionISRPorc", "% Ret.ISR", Tipo::Numero, true),
            col("RetencionIvaPorc", "% Ret.IVA", Tipo::Numero, true),
            calc("Total", "Total C/Imp.", &CalculoLineaOC::total),
            col("Facturado", "Recibido", Tipo::Monto, true),
            col("Pendiente", "", Tipo::Monto, true),
            col("Cancelado", "", Tipo::Monto, true),
            col("Ahorrado", "", Tipo::Monto, true),
            col("Orden", "", Tipo::Numero, true)};
}

std::vector<Col> columnasNivel(int n) {
    std::vector<Col> c = {col("Cuenta", "", Tipo::Texto, true)};
    if (n >= 1) c.push_back(col("SubCuenta", "", Tipo::Texto, true));
    if (n >= 2) {
        c.push_back(col("SubSubCuenta", "", Tipo::Texto, true));
        c.push_back(col("Num", "", Tipo::Numero, true));
    }
    c.push_back(col("Nombre", "", Tipo::Texto, true));
    c.push_back(col("Monto", "", Tipo::Monto, n < 2));
    if (n == 2) {
        c.push_back(col("Dolares", "Dólares", Tipo::Monto));
        c.push_back(col("TipoCambio", "T.Cambio", Tipo::Numero));
    }
    c.push_back(col("Ejercido", "", Tipo::Monto, true));
    c.push_back(col("MontoCancelado", "Cancelado", Tipo::Monto, true));
    c.push_back(col("MontoAhorrado", "Ahorrado", Tipo::Monto, true));
    c.push_back(saldoPendiente());
    c.push_back(col("Obra", "", Tipo::Texto, true));
    c.push_back(col("Contrato", "", Tipo::Texto, true));
    if (n == 2) c.push_back(col("Comentario"));
    return c;
}

} // namespace

TfmOCDet::TfmOCDet(AppContext& ctx, ListCursor* lista, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), ordenes_(ctx, L("KRVOCC")), lineas_(ctx, L("KRVOCD")),
      cuentas_(ctx, L("KRVOCCuenta")), subCuentas_(ctx, L("KRVOCSubCuenta")),
      subSubCuentas_(ctx, L("KRVOCSubSubCuenta")), ed_(ctx, ordenes_, QStringLiteral("Ord.Compra")) {
    setObjectName(QStringLiteral("TfmOCDet"));
    setWindowTitle(QStringLiteral("Detalle de Orden de Compra"));
    const QStringList oc = {L("Cia"), L("Oficina"), L("NumOC")};
    lineas_.setMaster(&ordenes_, oc);
    cuentas_.setMaster(&ordenes_, oc);
    subCuentas_.setMaster(&cuentas_, oc + QStringList{L("Cuenta")});
    subSubCuentas_.setMaster(&subCuentas_, oc + QStringList{L("Cuenta"), L("SubCuenta")});

    auto* layout = new QVBoxLayout(clientPanel());
    auto* bar = new QHBoxLayout;
    btImprimir_ = named(new QPushButton(QStringLiteral("Imprimir"), clientPanel()), QStringLiteral("bbImprimir"),
                        QStringLiteral("Imprimir"));
    btImprimir_->setToolTip(QStringLiteral("Impresión de Formato OrdCompra.QR2"));
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                   Navigator::Cancel,
                               clientPanel());
    navigator_->setObjectName(QStringLiteral("nvOrden"));
    btProcesar_ = named(new QPushButton(QStringLiteral("P&rocesar"), clientPanel()), QStringLiteral("bbProcesar"),
                        QStringLiteral("Procesar"));
    btAsignar_ = named(new QPushButton(QStringLiteral("Asignar Ejercido"), clientPanel()),
                       QStringLiteral("bbAsignarEjercido"), QStringLiteral("Asignar Ejercido"));
    btAsignar_->setToolTip(QStringLiteral("Asignar como Ejercido la Orden de Compra completa"));
    lbProgreso_ = named(new QLabel(clientPanel()), QStringLiteral("lbProgreso"), QStringLiteral("Progreso"));
    bar->addWidget(btImprimir_);
    bar->addWidget(navigator_);
    bar->addWidget(btProcesar_);
    bar->addWidget(btAsignar_);
    bar->addWidget(lbProgreso_);
    bar->addStretch();
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Vertical, clientPanel());
    auto* top = new QWidget(splitter);
    construyeEncabezado(top);
    splitter->addWidget(top);
    tabs_ = named(new QTabWidget(splitter), QStringLiteral("pcOrden"), QStringLiteral("Ord.Compra"));
    tabs_->addTab(construyeLineas(), QStringLiteral("Productos"));
    auto* cuentasPage = new QWidget(tabs_);
    auto* cl = new QVBoxLayout(cuentasPage);
    auto* montoCuentas = named(new QLabel(cuentasPage), QStringLiteral("lbMontoCuentas"),
                               QStringLiteral("Monto Cuentas"));
    loaders_.push_back([this, montoCuentas] {
        const bool hay = ordenes_.recNo() >= 0 || ordenes_.isEditing();
        montoCuentas->setText(
            hay ? QStringLiteral("Monto Cuentas: ") + Formato::importe(ordenes_.money(L("MontoCuentas")), 2) +
                      QStringLiteral("   Monto Ahorrado: ") + Formato::importe(ordenes_.money(L("MontoAhorrado")), 2)
                : QString());
    });
    cl->addWidget(montoCuentas);
    tabsCuentas_ = named(new QTabWidget(cuentasPage), QStringLiteral("pcCuentas"),
                         QStringLiteral("Cuentas de Obra"));
    tabsCuentas_->addTab(construyeNivel(0), QStringLiteral("Cuenta"));
    tabsCuentas_->addTab(construyeNivel(1), QStringLiteral("Sub-Cuenta"));
    tabsCuentas_->addTab(construyeNivel(2), QStringLiteral("SubSub-Cuenta"));
    cl->addWidget(tabsCuentas_);
    tabs_->addTab(cuentasPage, QStringLiteral("Cuentas de Obra"));
    splitter->addWidget(tabs_);
    layout->addWidget(splitter, 1);

    auto* procesos = menuBar()->addMenu(QStringLiteral("&Procesos Especiales"));
    acPendientes_ = procesos->addAction(QStringLiteral("Procesar Ordenes de Compras Pendientes"), this,
                                        [this] { procesaPendientes(); });
    procesos->addSeparator();
    procesos->addAction(QStringLiteral("&Cancela Ord.Compra"), this, [this] { cancelaOrden(); });
    auto* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    reportes->addAction(QStringLiteral("Imprimir Ord.Compra"), this, [this] { imprime(); })
        ->setShortcut(QKeySequence(Qt::Key_F9));
    reportes->addAction(QStringLiteral("Enviar Ord.Compra por Correo"), this, [this] { enviaCorreo(); });
    reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] {
        if (!VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui) || clave().Cia.isEmpty()) return;
        try {
            abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::DetalleOrdenCompra,
                         QStringLiteral("Table taOCD,taOCC"), fuentesReporteOrden(ctx_.db, clave()));
        } catch (const DbError& e) {
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        }
    });
    auto* consultas = menuBar()->addMenu(QStringLiteral("Consultas"));
    consultas->addAction(QStringLiteral("Selección de Proveedor"), this, [this] { seleccionaProveedor(); })
        ->setShortcut(QKeySequence(Qt::Key_F7));
    consultas->menuAction()->setVisible(false);
    // The hidden menu's shortcut still reaches the window.
    addActions(consultas->actions());
    acPendientes_->setVisible(ctx_.usuario.EsAdministrador());

    ed_.agregaDataset(lineas_);
    for (int n = 0; n < 3; ++n) {
        ed_.agregaDataset(nivel(n));
        ed_.setGrabacion(nivel(n), [this, n](QString*) { return grabaNivel(n); });
    }
    ed_.setGrabacion(ordenes_, [this](QString* campo) { return grabaEncabezado(campo); });
    ed_.setPreguntaBorrar([] { return L("¿ Desea Borrar Ord.Compra ?"); });
    ed_.setAlCambiar([this] { refresca(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    marco_->setCursor(lista, oc, [this] {
        ListCursor* l = marco_->cursor();
        ClaveOrden k{l->value(L("Cia")).toString(), l->value(L("Oficina")).toString(),
                     l->value(L("NumOC")).toInt()};
        if (!muestra(k)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Existe Ord.Compra: ") + k.texto());
            marco_->cierraSinPreguntar();
        }
    });
    marco_->setAccion(Navigator::Insert, [this] { nueva(); });
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->setAccion(Navigator::Delete, [this] { borraOrden(); });
    marco_->setPrimerCampo(edProveedor_);
    marco_->conecta(navigator_, true);
    connect(btProcesar_, &QPushButton::clicked, this, [this] { procesa(); });
    connect(btAsignar_, &QPushButton::clicked, this, [this] { asignaEjercido(false); });
    connect(btAsignarSS_, &QPushButton::clicked, this, [this] { asignaEjercido(true); });
    connect(btImprimir_, &QPushButton::clicked, this, [this] { imprime(); });
    tabs_->setCurrentIndex(TabProductos);
    tabsCuentas_->setCurrentIndex(0);
    resize(1100, 780);
}

TfmOCDet::~TfmOCDet() {
    delete linea_;
}

Dataset& TfmOCDet::nivel(int n) {
    switch (n) {
    case 0:
        return cuentas_;
    case 1:
        return subCuentas_;
    default:
        return subSubCuentas_;
    }
}

ClaveOrden TfmOCDet::clave() const {
    if (ordenes_.recNo() < 0 && !ordenes_.isEditing()) return {};
    return {ordenes_.text(L("Cia")), ordenes_.text(L("Oficina")), ordenes_.value(L("NumOC")).toInt()};
}

bool TfmOCDet::ejecuta(QDialog& d) {
    return ejecuta_ ? ejecuta_(d) : d.exec() == QDialog::Accepted;
}

void TfmOCDet::construyeEncabezado(QWidget* parent) {
    binder_ = new FieldBinder(ordenes_, this);
    binder_->setUi(&ctx_.ui);
    auto* outer = new QHBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    header_ = new QGroupBox(QStringLiteral("Ord.Compra"), parent);
    // Three caption/box pairs a row; a picker button shares its box's cell, so captions line up
    // in their own columns and never give up width to the boxes.
    auto* grid = new QGridLayout(header_);
    grid->setVerticalSpacing(2);
    constexpr int Columnas = 6;
    int row = 0, colPos = 0;
    QHBoxLayout* celda = nullptr;
    const auto add = [&](const QString& caption, QWidget* w, int span = 1) {
        if (colPos + 1 + span > Columnas) {
            colPos = 0;
            ++row;
        }
        auto* etiqueta = new QLabel(caption, header_);
        etiqueta->setMinimumWidth(etiqueta->sizeHint().width());
        grid->addWidget(etiqueta, row, colPos);
        celda = new QHBoxLayout;
        celda->setSpacing(2);
        celda->addWidget(w, 1);
        grid->addLayout(celda, row, colPos + 1, 1, span);
        colPos += 1 + span;
    };
    const auto edit = [&](const char* name, const char* caption, const char* field, bool soloLectura = false) {
        auto* e = named(new QLineEdit(header_), QLatin1String(name), L(caption));
        binder_->bind(e, QLatin1String(field));
        e->setReadOnly(soloLectura);
        add(L(caption), e);
        return e;
    };
    const auto combo = [&](const char* name, const char* caption, const char* field, const QStringList& items) {
        auto* c = named(new QComboBox(header_), QLatin1String(name), L(caption));
        c->addItems(items);
        // The column's stretch sizes the box, not its longest item.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
        // A stored value the list lacks is still shown, as itself.
        const QString campo = QLatin1String(field);
        loaders_.push_back([this, c, campo] {
            const QString v = ordenes_.text(campo);
            if (!v.isEmpty() && c->findText(v) < 0) {
                const QSignalBlocker b(c);
                c->addItem(v);
            }
        });
        binder_->bind(c, QLatin1String(field));
        add(L(caption), c);
        return c;
    };
    const auto lista = [this](const QString& sql, const Binds& b = {}) {
        try {
            return ctx_.db.column(sql, b);
        } catch (const DbError& e) {
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
            return QStringList();
        }
    };
    auto* fecha = named(new CampoFecha(header_), QStringLiteral("deFecha"), QStringLiteral("Fecha O.C."));
    binder_->bind(fecha, QStringLiteral("Fecha"));
    add(QStringLiteral("Fecha O.C."), fecha);
    edProveedor_ = edit("edProveedor", "Proveedor", "Proveedor");
    auto* btProv = named(new QToolButton(header_), QStringLiteral("btSelecProveedor"),
                         QStringLiteral("Selecciona Proveedor"));
    btProv->setText(QStringLiteral("..."));
    btProv->setToolTip(QStringLiteral("Selecciona Proveedor"));
    celda->addWidget(btProv);
    auto* nombre = named(new QLineEdit(header_), QStringLiteral("edProveedorNombre"), QStringLiteral("Nombre"));
    binder_->bind(nombre, QStringLiteral("ProveedorNombre"));
    nombre->setReadOnly(true);
    add(QStringLiteral("Nombre"), nombre);
    auto* paridad = named(new CampoNumero(ReglaNumero::importe(), header_), QStringLiteral("edParidad"),
                          QStringLiteral("T.Cambio"));
    binder_->bind(paridad, QStringLiteral("Paridad"));
    add(QStringLiteral("T.Cambio"), paridad);
    combo("cbMoneda", "Moneda", "Moneda", {L("PESOS"), L("DOLARES"), L("EUROS")});
    edit("edNumOC", "# O.C.", "NumOC", true);
    cbOficina_ = combo("cbOficina", "Oficina", "Oficina", lista(L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    combo("cbCia", "Cía.", "Cia", lista(L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    cbLiga_ = combo("cbLiga", "Liga", "Liga", {L("OBRA"), L("CONTRATO")});
    edit("edObra", "Obra", "Obra", true);
    edit("edContrato", "Contrato", "Contrato", true);
    auto* btObra = named(new QToolButton(header_), QStringLiteral("btSelecObra"),
                         QStringLiteral("Selecciona Obra o Contrato"));
    btObra->setText(QStringLiteral("..."));
    btObra->setToolTip(QStringLiteral("Selecciona Obra o Contrato"));
    celda->addWidget(btObra);
    edit("edCondiciones", "Condiciones de Pago", "Condiciones");
    edit("edViaEmbarque", "Vía de Embarque", "ViaEmbarque");
    edit("edContacto", "Contacto", "Contacto");
    edit("edReferencia", "Referencia", "Referencia");
    auto* entrega = named(new CampoFecha(header_), QStringLiteral("deFechaEntrega"),
                          QStringLiteral("Fecha de Entrega"));
    binder_->bind(entrega, QStringLiteral("FechaEntrega"));
    add(QStringLiteral("Fecha de Entrega"), entrega);
    combo("cbTipoRecepcion", "Tipo de Recepción", "TipoRecepcion",
          lista(L("SELECT Nombre FROM KRVRecTipo ORDER BY Nombre")));
    cbArea_ = combo("cbArea", "Area", "Area", lista(L("SELECT Nombre FROM KRVArea ORDER BY Nombre")));
    cbTipoCompra_ = combo("cbTipoCompra", "Tipo de Compra", "TipoCompra", {});
    edit("edConcepto", "Concepto", "Concepto");
    cbComprador_ = combo("cbComprador", "Comprador", "Comprador", {});
    cbComprador_->setMaxVisibleItems(15);
    combo("cbTipoDocumento", "Tipo de Documento", "TipoDocumento",
          lista(L("SELECT Nombre FROM KRVProveedorTipoDoc ORDER BY Nombre")));
    edit("edTipoObra", "Tipo de Obra", "TipoObra", true);
    // The buyers of the chosen office and the purchase types of the chosen area.
    // The buyers of the chosen office and the purchase types of the chosen area, read again only
    // when the office or the area changed; the stored value is kept even when the list lacks it.
    const auto recarga = [this, lista](QComboBox* c, const QString& sql, const QString& filtro, const QString& campo) {
        const QString valor = ordenes_.text(campo);
        const QSignalBlocker b(c);
        if (c->property("filtro").toString() != filtro || !c->property("filtro").isValid()) {
            c->setProperty("filtro", filtro);
            c->clear();
            c->addItems(lista(sql, {filtro}));
        }
        if (!valor.isEmpty() && c->findText(valor) < 0) c->addItem(valor);
    };
    loaders_.push_back([this, recarga] {
        recarga(cbComprador_, L("SELECT Persona FROM KRVPersona WHERE Oficina = ? ORDER BY Persona"),
                ordenes_.text(L("Oficina")), L("Comprador"));
        recarga(cbTipoCompra_, L("SELECT Nombre FROM KRVAreaTipoCompra WHERE Area = ? ORDER BY Nombre"),
                ordenes_.text(L("Area")), L("TipoCompra"));
    });
    connect(edProveedor_, &QLineEdit::textEdited, this, [this] { aplicaProveedor(false); });
    connect(edProveedor_, &QLineEdit::editingFinished, this, [this] { aplicaProveedor(true); });
    connect(btProv, &QToolButton::clicked, this, [this] { seleccionaProveedor(); });
    connect(btObra, &QToolButton::clicked, this, [this] { seleccionaObra(); });
    // The boxes share the width; the third column holds the supplier's name and the longer texts.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 4);
    grid->setColumnStretch(5, 5);
    EnterAvanza::instala(header_);

    auto* derecha = new QVBoxLayout;
    auto* estatus = new QGroupBox(QStringLiteral("Estatus"), parent);
    auto* el = new QGridLayout(estatus);
    auto* tipo = named(new QLabel(estatus), QStringLiteral("lbTipo"), QStringLiteral("Tipo"));
    binder_->bindLabel(tipo, QStringLiteral("Tipo"));
    auto* procesada = named(new QCheckBox(QStringLiteral("Procesada"), estatus), QStringLiteral("ckProcesada"),
                            QStringLiteral("Procesada"));
    procesada->setEnabled(false);
    loaders_.push_back([this, procesada] { procesada->setChecked(ordenes_.flag(L("Procesada"))); });
    auto* est = named(new QLabel(estatus), QStringLiteral("lbEstatus"), QStringLiteral("Estatus"));
    binder_->bindLabel(est, QStringLiteral("Estatus"));
    auto* tallas = named(new QLabel(QStringLiteral("Tallas"), estatus), QStringLiteral("lbTallas"),
                         QStringLiteral("Tallas"));
    loaders_.push_back([this, tallas] {
        tallas->setStyleSheet(ordenes_.calc(L("EsPedido")).toBool() ? L("color: green; font-weight: bold")
                                                                     : L("color: gray"));
    });
    el->addWidget(tipo, 0, 0);
    el->addWidget(procesada, 0, 1);
    el->addWidget(est, 1, 0);
    el->addWidget(tallas, 1, 1);
    derecha->addWidget(estatus);

    auto* memos = new QGroupBox(parent);
    auto* ml = new QGridLayout(memos);
    ml->setVerticalSpacing(2);
    const struct {
        const char* name;
        const char* caption;
        const char* field;
    } textos[] = {{"mmFacturarA", "Facturar A:", "FacturarA"},
                  {"mmEnviarA", "Enviar A / Consignar A:", "EnviarA"},
                  {"mmOrdenadoA", "Ordenado A:", "OrdenadoA"},
                  {"mmComentario", "Comentario", "Comentario"}};
    int m = 0;
    for (const auto& t : textos) {
        auto* memo = named(new QPlainTextEdit(memos), QLatin1String(t.name), L(t.caption));
        memo->setMaximumHeight(56);
        binder_->bind(memo, QLatin1String(t.field));
        ml->addWidget(new QLabel(L(t.caption), memos), (m / 2) * 2, m % 2);
        ml->addWidget(memo, (m / 2) * 2 + 1, m % 2);
        memos_.push_back(memo);
        ++m;
    }

    auto* registro = new QGroupBox(QStringLiteral("Registro"), parent);
    auto* rl = new QGridLayout(registro);
    rl->setVerticalSpacing(1);
    const struct {
        const char* caption;
        const char* field;
        const char* hora;
    } sellos[] = {{"Capturó", "Capturo", ""},
                  {"Fecha Alta", "FechaAlta", "FechaAltaHora"},
                  {"Capturó Cambio", "CapturoCambio", ""},
                  {"Ultimo Cambio", "UltimoCambio", "UltimoCambioHora"},
                  {"Canceló", "CancelacionCapturo", ""},
                  {"Fecha Cancel.", "CancelacionFecha", ""},
                  {"Motivo", "CancelacionMotivo", ""},
                  {"Procesó", "ProcesadaCapturo", ""},
                  {"Fecha Proc.", "ProcesadaFecha", "ProcesadaHora"}};
    int r = 0;
    for (const auto& s : sellos) {
        auto* v = named(new QLabel(registro), QStringLiteral("lb") + QLatin1String(s.field), L(s.caption));
        const QString field = QLatin1String(s.field), hora = QLatin1String(s.hora);
        loaders_.push_back([this, v, field, hora] {
            const QVariant x = ordenes_.value(field);
            QString t = x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                        : x.toString();
            if (!hora.isEmpty() && !ordenes_.text(hora).isEmpty())
                t += QLatin1Char(' ') + ordenes_.time(hora).toString(QStringLiteral("HH:mm:ss"));
            v->setText(ordenes_.recNo() >= 0 || ordenes_.isEditing() ? t : QString());
        });
        // One stamp a row keeps the right-hand pane narrow.
        rl->addWidget(new QLabel(L(s.caption), registro), r, 0);
        rl->addWidget(v, r, 1);
        ++r;
    }

    auto* acumulados = new QGroupBox(QStringLiteral("Acumulados"), parent);
    auto* al = new QGridLayout(acumulados);
    al->setVerticalSpacing(1);
    const struct {
        const char* caption;
        const char* field;
    } sumas[] = {{"SubTotal", "SubTotal"},
                 {"+ Iva", "Iva"},
                 {"- Ret.I.S.R.", "RetencionISR"},
                 {"- Ret.I.V.A.", "RetencionIVA"},
                 {"= Total", "Total"}};
    int a = 0;
    for (const auto& s : sumas) {
        al->addWidget(new QLabel(L(s.caption), acumulados), a, 0);
        auto* v = named(new QLabel(acumulados), QStringLiteral("lbA") + QLatin1String(s.field), L(s.caption));
        v->setAlignment(Qt::AlignRight);
        al->addWidget(v, a++, 1);
        const QString field = QLatin1String(s.field);
        loaders_.push_back([this, v, field] {
            v->setText(ordenes_.recNo() >= 0 || ordenes_.isEditing() ? Formato::importe(ordenes_.money(field), 2)
                                                                       : QString());
        });
    }
    auto* moneda = named(new QLabel(acumulados), QStringLiteral("lbAMoneda"), QStringLiteral("Moneda"));
    binder_->bindLabel(moneda, QStringLiteral("Moneda"));
    al->addWidget(moneda, a++, 1);
    auto* partidas = named(new QLabel(acumulados), QStringLiteral("lbPartidas"), QStringLiteral("Partidas"));
    loaders_.push_back([this, partidas] { partidas->setText(QString::number(lineas_.recordCount())); });
    al->addWidget(new QLabel(QStringLiteral("Partidas"), acumulados), a, 0);
    al->addWidget(partidas, a, 1);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(header_);
    izquierda->addWidget(memos);
    outer->addLayout(izquierda, 1);
    derecha->addWidget(registro);
    derecha->addWidget(acumulados);
    derecha->addStretch();
    // The right-hand pane keeps the width its texts ask for; the header takes the rest.
    auto* panelDerecho = new QWidget(parent);
    panelDerecho->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    panelDerecho->setMinimumWidth(panelDerecho->fontMetrics().horizontalAdvance(
                                      QStringLiteral("Capturó Cambio  00/00/0000 00:00:00")) +
                                  40);
    derecha->setContentsMargins(0, 0, 0, 0);
    panelDerecho->setLayout(derecha);
    outer->addWidget(panelDerecho, 0);
}

QWidget* TfmOCDet::construyeLineas() {
    auto* page = new QWidget(this);
    auto* l = new QHBoxLayout(page);
    gridLineas_ = new DatasetGrid(lineas_, ctx_, Navigator::Insert | Navigator::Delete, page);
    gridLineas_->setObjectName(QStringLiteral("grProductos"));
    gridLineas_->view()->setObjectName(QStringLiteral("grProductosView"));
    gridLineas_->model()->setColumnas(columnasLineas());
    gridLineas_->model()->setSoloLectura(true);
    l->addWidget(gridLineas_, 1);
    connect(gridLineas_, &DatasetGrid::boton, this, [this](Navigator::Button b) {
        if (b == Navigator::Insert) agregaLinea();
        if (b == Navigator::Delete) borraLinea();
    });
    connect(gridLineas_, &DatasetGrid::activated, this, [this] { abreLinea(); });
    return page;
}

QWidget* TfmOCDet::construyeNivel(int n) {
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    if (n > 0) {
        lbNombres_[n - 1] = named(new QLabel(page), QStringLiteral("lbNombres%1").arg(n),
                                  QStringLiteral("Nombre de Cuenta"));
        l->addWidget(lbNombres_[n - 1]);
    }
    auto* g = new DatasetGrid(nivel(n), ctx_,
                              Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                  Navigator::Cancel,
                              page);
    static const char* const names[] = {"grCuenta", "grSubCuenta", "grSubSubCuenta"};
    g->setObjectName(QLatin1String(names[n]));
    g->view()->setObjectName(QLatin1String(names[n]) + QStringLiteral("View"));
    g->model()->setColumnas(columnasNivel(n));
    g->setMensajeError(QStringLiteral("Error al Grabar Cuenta de Ord.Compra"));
    g->setAntesDeGrabar([this] { return graba(); });
    grids_[n] = g;
    l->addWidget(g, 1);
    connect(g, &DatasetGrid::boton, this, [this, n](Navigator::Button b) {
        switch (b) {
        case Navigator::Insert:
            insertaNivel(n);
            break;
        case Navigator::Delete:
            borraNivel(n);
            break;
        case Navigator::Post:
            grabaNivel(n);
            break;
        case Navigator::Cancel:
            nivel(n).cancel();
            refresca();
            break;
        default:
            break;
        }
    });
    if (n == 2) {
        // A sub-sub-account row stored by leaving it has rolled the amounts up.
        connect(g, &DatasetGrid::grabado, this, [this] { releeOrden(); });
        auto* botones = new QHBoxLayout;
        btCancelarSaldo_ = named(new QPushButton(QStringLiteral("Cancelar"), page), QStringLiteral("bbCancelarSaldo"),
                                 QStringLiteral("Cancelar"));
        btAhorrarSaldo_ = named(new QPushButton(QStringLiteral("Ahorrar"), page), QStringLiteral("bbAhorrarSaldo"),
                                QStringLiteral("Ahorrar"));
        for (QPushButton* b : {btCancelarSaldo_, btAhorrarSaldo_})
            b->setToolTip(QStringLiteral("Cancelar Saldo Pendiente de la SubSub-Cuenta Seleccionada\n"
                                         "Este proceso libera el Saldo Pendiente del Comprometido de Obra"));
        btAsignarSS_ = named(new QPushButton(QStringLiteral("Asignar Ejercido SubSub-Cuenta"), page),
                             QStringLiteral("bbAsignarEjercidoSS"), QStringLiteral("Asignar Ejercido SubSub-Cuenta"));
        btAsignarSS_->setToolTip(QStringLiteral("Asignar como Ejercido la SubSub-Cuenta Seleccionada"));
        botones->addWidget(btAsignarSS_);
        botones->addWidget(btCancelarSaldo_);
        botones->addWidget(btAhorrarSaldo_);
        botones->addStretch();
        l->addLayout(botones);
        connect(btCancelarSaldo_, &QPushButton::clicked, this, [this] { liberaSaldo(true); });
        connect(btAhorrarSaldo_, &QPushButton::clicked, this, [this] { liberaSaldo(false); });
    }
    return page;
}

bool TfmOCDet::muestra(const ClaveOrden& oc) {
    if (!ed_.preguntaGraba()) return true;
    try {
        ordenes_.open(QStringLiteral("Cia = ? AND Oficina = ? AND NumOC = ?"), {oc.Cia, oc.Oficina, oc.NumOC});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
    if (ordenes_.isEmpty()) return false;
    abreDetalles();
    refresca();
    return true;
}

void TfmOCDet::abreDetalles() {
    try {
        lineas_.open(QString(), {}, {L("Orden")});
        for (int n = 0; n < 3; ++n)
            nivel(n).open();
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    gridLineas_->aplicaColumnas();
    gridLineas_->view()->setColumnWidth(1, 250);
    for (DatasetGrid* g : grids_)
        g->aplicaColumnas();
}

void TfmOCDet::releeOrden() {
    // The roll-ups rewrote the header and the upper levels: read them again, keeping the rows.
    const ClaveOrden k = clave();
    if (k.Cia.isEmpty() || ordenes_.isEditing()) {
        refresca();
        return;
    }
    QVariantList posiciones[4];
    const auto guarda = [](Dataset& ds, const QStringList& campos, QVariantList* v) {
        if (ds.recNo() < 0) return;
        for (const QString& c : campos)
            *v << ds.value(c);
    };
    const QStringList c1 = {L("Cuenta")}, c2 = {L("Cuenta"), L("SubCuenta")},
                      c3 = {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("Num")}, cl = {L("Orden")};
    guarda(cuentas_, c1, &posiciones[0]);
    guarda(subCuentas_, c2, &posiciones[1]);
    guarda(subSubCuentas_, c3, &posiciones[2]);
    guarda(lineas_, cl, &posiciones[3]);
    try {
        for (int n = 0; n < 3; ++n)
            if (nivel(n).isEditing()) {
                refresca();
                return;
            }
        if (lineas_.isEditing()) {
            refresca();
            return;
        }
        ordenes_.open(QStringLiteral("Cia = ? AND Oficina = ? AND NumOC = ?"), {k.Cia, k.Oficina, k.NumOC});
        abreDetalles();
        if (!posiciones[3].isEmpty()) lineas_.locate(cl, posiciones[3]);
        if (!posiciones[0].isEmpty()) cuentas_.locate(c1, posiciones[0]);
        if (!posiciones[1].isEmpty()) subCuentas_.locate(c2, posiciones[1]);
        if (!posiciones[2].isEmpty()) subSubCuentas_.locate(c3, posiciones[2]);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresca();
}

bool TfmOCDet::nueva() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Agregar, ctx_.ui)) return false;
    if (!ed_.nuevo()) return false;
    abreDetalles();
    refresca();
    for (QWidget* w : header_->findChildren<QWidget*>())
        w->setEnabled(true);
    for (QWidget* w : memos_)
        w->setEnabled(true);
    edProveedor_->setFocus();
    return true;
}

bool TfmOCDet::graba() {
    if (!ordenes_.isEditing()) return true;
    if (!binder_->valida(ctx_.ui)) return false;
    QString campo;
    if (!grabaEncabezado(&campo)) {
        if (QWidget* control = binder_->control(campo)) control->setFocus();
        return false;
    }
    refresca();
    return true;
}

bool TfmOCDet::grabaEncabezado(QString* campo) {
    const bool nueva = ordenes_.state() == Dataset::State::Insert;
    // Storing the header must not read the lines and the distribution again.
    lineas_.setMaster(nullptr, {});
    cuentas_.setMaster(nullptr, {});
    const bool grabada = grabaRegistro(ordenes_, ctx_, QStringLiteral("Error al Grabar Ord.Compra"), campo);
    const QStringList oc = {L("Cia"), L("Oficina"), L("NumOC")};
    lineas_.setMaster(&ordenes_, oc);
    cuentas_.setMaster(&ordenes_, oc);
    if (!grabada) return false;
    if (nueva) {
        const ClaveOrden k = clave();
        ordenes_.open(QStringLiteral("Cia = ? AND Oficina = ? AND NumOC = ?"), {k.Cia, k.Oficina, k.NumOC});
        abreDetalles();
    }
    ctx_.avisos.anuncia({ordenes_.table().name});
    marco_->localizaEnLista();
    return true;
}

void TfmOCDet::mueve(Navigator::Button b) {
    marco_->mueve(Navigator::paso(b));
}

void TfmOCDet::refresca() {
    // The look-up lists follow the office and the area first, so the binder finds their values.
    for (auto& f : loaders_)
        f();
    binder_->refresh();
    // A text longer than its box is read from its start; the box being typed in keeps its cursor.
    for (QLineEdit* e : header_->findChildren<QLineEdit*>())
        if (e->parentWidget() == header_ && !e->hasFocus()) e->setCursorPosition(0);
    const QString cuenta = cuentas_.text(L("Cuenta")) + L(" ") + cuentas_.text(L("Nombre"));
    const QString sub = subCuentas_.text(L("SubCuenta")) + L(" ") + subCuentas_.text(L("Nombre"));
    lbNombres_[0]->setText(QStringLiteral("Cuenta: ") + cuenta);
    lbNombres_[1]->setText(QStringLiteral("Cuenta: ") + cuenta + QStringLiteral("   SubCuenta: ") + sub);
    if (linea_) linea_->refresh();
    evalua();
}

void TfmOCDet::evalua() {
    DerechosOC d;
    d.agregar = ctx_.usuario.tieneAcceso(AccesoOC::Agregar);
    d.editarProcesada = ctx_.usuario.tieneAcceso(AccesoOC::EditarProcesada);
    d.administrador = ctx_.usuario.EsAdministrador();
    navigator_->setButtonEnabled(Navigator::Insert, d.agregar);
    acPendientes_->setVisible(d.administrador);
    // An empty window keeps the enabling it had.
    if (ordenes_.recNo() < 0 && !ordenes_.isEditing()) return;
    bool procesada = false;
    try {
        procesada = ordenes_.flag(L("Procesada"));
    } catch (...) {
        procesada = false;
    }
    hab_ = habilitacionOC(procesada, d);
    btProcesar_->setEnabled(hab_.procesar);
    btAsignar_->setEnabled(hab_.asignarEjercido);
    if (btAsignarSS_) btAsignarSS_->setEnabled(hab_.asignarEjercido);
    for (QWidget* w : header_->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w)) continue;
        const QString n = w->objectName();
        if (n == QLatin1String("edReferencia") || n == QLatin1String("edConcepto"))
            w->setEnabled(hab_.referenciaConcepto);
        else if (!n.isEmpty())
            w->setEnabled(hab_.encabezado);
    }
    for (QWidget* w : memos_)
        w->setEnabled(hab_.encabezado);
    gridLineas_->navigator()->setEnabled(hab_.lineas);
    for (int n = 0; n < 3; ++n) {
        Navigator* nav = grids_[n]->navigator();
        nav->button(Navigator::Insert)->setVisible(hab_.altasDistribucion);
        nav->button(Navigator::Delete)->setVisible(hab_.altasDistribucion);
    }
    DatasetTableModel* m = grids_[2]->model();
    for (const char* c : {"Monto", "Dolares", "TipoCambio", "Ejercido", "SaldoPendiente"})
        if (DatasetTableModel::Columna* columna = m->columna(L(c)))
            columna->soloLectura = !hab_.montosDistribucion || QLatin1String(c) == QLatin1String("Ejercido") ||
                                   QLatin1String(c) == QLatin1String("SaldoPendiente");
    if (linea_) linea_->setSoloLectura(!hab_.lineas);
}

// ------------------------------------------------------------------ supplier, work, contract

bool TfmOCDet::editaEncabezado() {
    try {
        if (ordenes_.isEditing()) return true;
        if (ordenes_.isEmpty()) return nueva();
        ordenes_.edit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
}

void TfmOCDet::aplicaProveedor(bool alSalir) {
    if (aplicandoProveedor_ || !ordenes_.isEditing()) return;
    aplicandoProveedor_ = true;
    const auto fin = qScopeGuard([this] { aplicandoProveedor_ = false; });
    const QString oficina = cbOficina_->currentText();
    QString clave = edProveedor_->text();
    const auto lee = [&](const QString& k) {
        return ctx_.db.exec(L("SELECT Empresa, Contacto, TipoDocumento, TipoProveedor, Activo, Direccion, Colonia, CP, "
                              "Ciudad, Estado, Pais, Telefono, Fax FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                            {oficina, k});
    };
    try {
        QSqlQuery q = lee(clave);
        bool hallado = q.next();
        if (!hallado && alSalir) {
            bool numero = false;
            clave.trimmed().toLongLong(&numero);
            if (numero) {
                const QString rellena = clave.trimmed().rightJustified(6, QLatin1Char('0'));
                q = lee(rellena);
                hallado = q.next();
                if (hallado) {
                    clave = rellena;
                    ordenes_.setValue(L("Proveedor"), clave);
                }
            }
        }
        const auto limpia = [this] {
            ordenes_.setValue(L("ProveedorNombre"), L("NA"));
            ordenes_.setValue(L("TipoDocumento"), L("NA"));
            ordenes_.setValue(L("Contacto"), QString());
            ordenes_.setValue(L("OrdenadoA"), QString());
            ordenes_.setValue(L("Moneda"), L("PESOS"));
        };
        if (!hallado) {
            limpia();
        } else if (q.value(4).toInt() == 0) {
            ctx_.ui.beep();
            ctx_.ui.message(L("Proveedor Inactivo. No Factible..."));
            limpia();
        } else {
            ordenes_.setValue(L("ProveedorNombre"), q.value(0));
            ordenes_.setValue(L("Contacto"), q.value(1));
            ordenes_.setValue(L("TipoDocumento"), q.value(2));
            if (q.value(3).toString() == QLatin1String("EXTRANJERO")) ordenes_.setValue(L("Moneda"), L("DOLARES"));
            DatosOrdenadoA d;
            d.empresa = q.value(0).toString();
            d.direccion = q.value(5).toString();
            d.colonia = q.value(6).toString();
            d.cp = q.value(7).toString();
            d.ciudad = q.value(8).toString();
            d.estado = q.value(9).toString();
            d.pais = q.value(10).toString();
            d.telefono = q.value(11).toString();
            d.fax = q.value(12).toString();
            ordenes_.setValue(L("OrdenadoA"), ArmaOrdenadoA(ordenes_.text(L("OrdenadoA")), d));
        }
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    const int cursor = edProveedor_->cursorPosition();
    refresca();
    edProveedor_->setCursorPosition(std::min(cursor, int(edProveedor_->text().size())));
}

void TfmOCDet::seleccionaProveedor() {
    if (ordenes_.flag(L("Procesada"))) return;
    TfmSelecProv p(ctx_, this);
    p.setOficina(ordenes_.isEmpty() && !ordenes_.isEditing() ? ctx_.parametros.OficinaDefault
                                                             : ordenes_.text(L("Oficina")));
    if (!ejecuta(p)) return;
    const QVariantMap s = p.seleccion();
    if (s.isEmpty() || !editaEncabezado()) return;
    ordenes_.setValue(L("Proveedor"), s.value(L("Clave")));
    ordenes_.setValue(L("ProveedorNombre"), s.value(L("Empresa")));
    ordenes_.setValue(L("Contacto"), s.value(L("Contacto")));
    binder_->refresh();
    aplicaProveedor(false);
    cbLiga_->setFocus();
}

void TfmOCDet::seleccionaObra() {
    if (ordenes_.flag(L("Procesada"))) return;
    const QString liga = cbLiga_->currentText();
    if (liga == QLatin1String("OBRA")) {
        TfmSelecObra p(ctx_, this);
        p.setOficina(ordenes_.text(L("Oficina")));
        p.setEstatus(L("ACTIVA"));
        if (!ejecuta(p)) return;
        const QVariantMap s = p.seleccion();
        if (s.isEmpty() || !editaEncabezado()) return;
        ordenes_.setValue(L("Obra"), s.value(L("Obra")));
        ordenes_.setValue(L("TipoObra"), s.value(L("TipoObra")));
        ordenes_.setValue(L("Contrato"), QString());
    } else if (liga == QLatin1String("CONTRATO")) {
        TfmSelecContrato p(ctx_, this);
        p.setCia(ordenes_.text(L("Cia")));
        p.setOficina(ordenes_.text(L("Oficina")));
        p.setEstatus(L("ABIERTO"));
        const QString proveedor = ordenes_.text(L("Proveedor"));
        if (!proveedor.isEmpty()) p.setProveedor(proveedor);
        if (!ejecuta(p)) return;
        const QVariantMap s = p.seleccion();
        if (s.isEmpty() || !editaEncabezado()) return;
        ordenes_.setValue(L("Contrato"), s.value(L("Contrato")));
        ordenes_.setValue(L("TipoObra"), s.value(L("TipoObra")));
        ordenes_.setValue(L("Obra"), p.obra(L("Obra")));
        if (proveedor.isEmpty()) {
            ordenes_.setValue(L("Proveedor"), s.value(L("Proveedor")));
            binder_->refresh();
            aplicaProveedor(true);
        }
    } else {
        return;
    }
    refresca();
    if (auto* f = header_->findChild<CampoFecha*>(QStringLiteral("deFecha"))) {
        f->setFocus();
        f->selectAll();
    }
}

// ------------------------------------------------------------------ lines

bool TfmOCDet::enInsercion() {
    if (ordenes_.state() != Dataset::State::Insert) return false;
    ctx_.ui.beep();
    ctx_.ui.message(L("La Ord.Compra aún no está grabada..."));
    return true;
}

bool TfmOCDet::editando() {
    if (!ordenes_.isEditing()) return false;
    ctx_.ui.beep();
    ctx_.ui.message(L("La Ord.Compra está siendo editada. No Factible..."));
    return true;
}

TfmOCProd* TfmOCDet::ventanaLineaNueva() {
    if (!linea_) {
        linea_ = new TfmOCProd(ctx_, ordenes_, lineas_, this);
        linea_->setEjecutaDialogo(ejecuta_);
        connect(linea_, &TfmOCProd::lineaGrabada, this, [this] { releeOrden(); });
    }
    linea_->setSoloLectura(ordenes_.flag(L("Procesada")));
    return linea_;
}

TfmOCProd* TfmOCDet::agregaLinea() {
    if (enInsercion() || clave().Cia.isEmpty()) return nullptr;
    if (ordenes_.flag(L("Procesada"))) return nullptr;
    if (ordenes_.isEditing() && !graba()) return nullptr;
    TfmOCProd* w = ventanaLineaNueva();
    w->show();
    w->nueva();
    return w;
}

TfmOCProd* TfmOCDet::abreLinea() {
    if (enInsercion() || lineas_.isEmpty()) return nullptr;
    TfmOCProd* w = ventanaLineaNueva();
    w->refresh();
    w->show();
    return w;
}

void TfmOCDet::borraLinea() {
    if (enInsercion() || lineas_.isEmpty() || ordenes_.flag(L("Procesada"))) return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar el Producto ?"), L("Ord.Compra"))) return;
    try {
        lineas_.remove();
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("No es Posible Registrar Producto..."), e, &lineas_);
    }
    releeOrden();
}

// ------------------------------------------------------------------ distribution

bool TfmOCDet::insertaNivel(int n) {
    if (enInsercion()) return false;
    if (clave().Cia.isEmpty() || ordenes_.flag(L("Procesada"))) return false;
    if (n == 1 && cuentas_.recNo() < 0) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Agregar SubCuenta. Registrar Cuenta primero..."));
        return false;
    }
    if (n == 2 && subCuentas_.recNo() < 0) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Agregar SubSubCuenta. Registrar Cuenta y SubCuenta primero..."));
        return false;
    }
    if (ordenes_.isEditing() && !graba()) return false;
    const QString liga = ordenes_.text(L("Liga"));
    QVariantMap s;
    if (liga == QLatin1String("OBRA")) {
        std::unique_ptr<TfmSelecObraCuenta> p;
        if (n == 0) p = std::make_unique<TfmSelecObraCta>(ctx_, this);
        if (n == 1) p = std::make_unique<TfmSelecObraSCta>(ctx_, this);
        if (n == 2) p = std::make_unique<TfmSelecObraSSCta>(ctx_, this);
        p->setOficina(ordenes_.text(L("Oficina")));
        p->setObra(ordenes_.text(L("Obra")));
        if (n >= 1) p->setCuenta(cuentas_.text(L("Cuenta")));
        if (n >= 2) p->setSubCuenta(subCuentas_.text(L("SubCuenta")));
        if (!ejecuta(*p)) return false;
        s = p->seleccion();
    } else if (liga == QLatin1String("CONTRATO")) {
        std::unique_ptr<TfmSelecContratoCuenta> p;
        if (n == 0) p = std::make_unique<TfmSelecContratoCta>(ctx_, this);
        if (n == 1) p = std::make_unique<TfmSelecContratoSCta>(ctx_, this);
        if (n == 2) p = std::make_unique<TfmSelecContratoSSCta>(ctx_, this);
        p->setCia(ordenes_.text(L("Cia")));
        p->setOficina(ordenes_.text(L("Oficina")));
        p->setContrato(ordenes_.text(L("Contrato")));
        p->setObra(ordenes_.text(L("Obra")));
        if (n >= 1) p->setCuenta(cuentas_.text(L("Cuenta")));
        if (n >= 2) p->setSubCuenta(subCuentas_.text(L("SubCuenta")));
        if (!ejecuta(*p)) return false;
        s = p->seleccion();
    } else {
        return false;
    }
    if (s.isEmpty()) return false;
    Dataset& ds = nivel(n);
    try {
        ds.append();
        ds.setValue(L("Cuenta"), n == 0 ? s.value(L("Cuenta")) : cuentas_.value(L("Cuenta")));
        if (n >= 1) ds.setValue(L("SubCuenta"), n == 1 ? s.value(L("SubCuenta")) : subCuentas_.value(L("SubCuenta")));
        if (n == 2) ds.setValue(L("SubSubCuenta"), s.value(L("SubSubCuenta")));
        ds.setValue(L("Nombre"), s.value(L("Nombre")));
    } catch (const Abort&) {
        if (ds.isEditing()) ds.cancel();
        return false;
    }
    if (!grabaRegistro(ds, ctx_, QStringLiteral("Error al Grabar Cuenta de Ord.Compra"))) {
        ctx_.ui.beep();
        ds.cancel();
        refresca();
        return false;
    }
    refresca();
    return true;
}

bool TfmOCDet::grabaNivel(int n) {
    Dataset& ds = nivel(n);
    if (!ds.isEditing()) return true;
    if (!graba()) return false;
    if (!grids_[n]->graba()) return false;
    if (n == 2) releeOrden();
    return true;
}

void TfmOCDet::borraNivel(int n) {
    Dataset& ds = nivel(n);
    if (ds.isEmpty() || ordenes_.flag(L("Procesada"))) return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar el Registro ?"), L("Ord.Compra"))) return;
    try {
        ds.remove();
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Borrar Cuenta de Ord.Compra"), e, &ds);
    }
    releeOrden();
}

void TfmOCDet::liberaSaldo(bool cancela) {
    if (clave().Cia.isEmpty() || lineas_.isEmpty()) return;
    if (editando()) return;
    if (subSubCuentas_.recNo() < 0) return;
    RenglonCuentaOC r{subSubCuentas_.text(L("Cuenta")), subSubCuentas_.text(L("SubCuenta")),
                      subSubCuentas_.text(L("SubSubCuenta")), subSubCuentas_.value(L("Num")).toInt()};
    if (LiberaSaldoOC(ctx_, clave(), r, cancela ? LiberaSaldo::Cancelar : LiberaSaldo::Ahorrar)) releeOrden();
}

// ------------------------------------------------------------------ processing

void TfmOCDet::procesa() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Agregar, ctx_.ui)) return;
    if (clave().Cia.isEmpty() && !ordenes_.isEditing()) return;
    if (editando()) return;
    if (cuentas_.isEmpty() || subCuentas_.isEmpty() || subSubCuentas_.isEmpty()) return;
    if (ProcesaOC(ctx_, clave())) {
        releeOrden();
        marco_->localizaEnLista();
    } else {
        releeOrden();
    }
}

void TfmOCDet::asignaEjercido(bool subSubCuenta) {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::AsignarEjercido, ctx_.ui)) return;
    if (clave().Cia.isEmpty() && !ordenes_.isEditing()) return;
    if (editando()) return;
    AlcanceEjercicio alcance;
    if (subSubCuenta) {
        if (subSubCuentas_.recNo() < 0) return;
        alcance.renglon = RenglonCuentaOC{subSubCuentas_.text(L("Cuenta")), subSubCuentas_.text(L("SubCuenta")),
                                          subSubCuentas_.text(L("SubSubCuenta")),
                                          subSubCuentas_.value(L("Num")).toInt()};
        alcance.lineaOC = lineas_.recNo() >= 0 ? int(lineas_.integer(L("Orden"))) : 0;
    }
    const auto pide = [this](const PropuestaEjercicio& p) -> std::optional<DatosEjercicio> {
        TfmOC3 dialogo(ctx_, p, this);
        dialogo.setEjecutaDialogo(ejecuta_);
        if (!ejecuta(dialogo)) return std::nullopt;
        return dialogo.datos();
    };
    const auto avance = [this](const QString& texto) {
        lbProgreso_->setText(texto);
        lbProgreso_->repaint();
    };
    const ClaveRecepcion rec = AsignaEjercido(ctx_, clave(), alcance, pide, avance);
    releeOrden();
    if (rec.NumRec > 0) marco_->localizaEnLista();
}

void TfmOCDet::procesaPendientes() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Agregar, ctx_.ui)) return;
    if (clave().Cia.isEmpty()) return;
    if (editando()) return;
    std::vector<ClaveOrden> ordenes;
    ListCursor* l = marco_->cursor();
    if (l && l->currentRow() >= 0) {
        const int desde = l->currentRow();
        for (int row = desde; row < l->rowCount(); ++row) {
            l->setCurrentRow(row);
            ordenes.push_back({l->value(L("Cia")).toString(), l->value(L("Oficina")).toString(),
                               l->value(L("NumOC")).toInt()});
        }
        l->setCurrentRow(desde);
    } else {
        ordenes.push_back(clave());
    }
    int hechas = 0;
    if (!ProcesaOCPendientes(ctx_, ordenes, &hechas)) return;
    ctx_.avisos.anuncia({L("KRVOCC")});
    ctx_.ui.message(L("Proceso Terminado"));
    marco_->cierraSinPreguntar();
}

void TfmOCDet::cancelaOrden() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Cancelar, ctx_.ui)) return;
    if (clave().Cia.isEmpty()) return;
    if (editando()) return;
    if (!ordenes_.flag(L("Procesada")) || ordenes_.text(L("Estatus")) != QLatin1String("No Recibido")) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Cancelar Ord.Compra..."));
        return;
    }
    TfmSelecMotivoC p(ctx_, this);
    if (!ejecuta(p)) return;
    const QString motivo = p.valor().toString();
    if (motivo.isEmpty()) return;
    if (CancelaOC(ctx_, clave(), motivo)) {
        releeOrden();
        marco_->localizaEnLista();
    }
}

void TfmOCDet::borraOrden() {
    if (clave().Cia.isEmpty()) return;
    if (ordenes_.state() == Dataset::State::Insert) {
        ed_.cancela();
        return;
    }
    if (BorraOC(ctx_, clave())) {
        ed_.cancela();
        ctx_.avisos.anuncia({L("KRVOCC")});
        marco_->cierraSinPreguntar();
    }
}

bool TfmOCDet::documentoOrden(ReportDocument* doc, ReportDefinition* def, ReportSources* fuentes) {
    const ClaveOrden k = clave();
    if (k.Cia.isEmpty() || ordenes_.state() == Dataset::State::Insert) return false;
    if (ordenes_.text(L("Estatus")) == QLatin1String("Cancelada")) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No se Permite Imprimir Ord.Compra Canceladas"));
        return false;
    }
    // What prints is what is stored.
    if (ordenes_.isEditing() && !graba()) return false;
    const QString archivo = archivoReporteOrden(ordenes_.text(L("Moneda")));
    const QString path = archivoReporte(ctx_.dataFolder(), archivo);
    if (!QFileInfo::exists(path)) {
        ctx_.ui.beep();
        ctx_.ui.message(mensajeNoExisteReporte(archivo));
        return false;
    }
    const ReportFileResult r =
        cargaReporte(path, {ctx_.usuario.Usuario, ctx_.parametros.EmpresaNombre, QString(), QString()}, def);
    if (!r.ok) {
        ctx_.ui.beep();
        ctx_.ui.error(r.error);
        return false;
    }
    try {
        *fuentes = fuentesReporteOrden(ctx_.db, k);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
    ReportLayoutOptions options;
    options.dataFolder = ctx_.dataFolder();
    *doc = layoutReport(*def, *fuentes, options);
    return true;
}

void TfmOCDet::imprime() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui)) return;
    ReportDocument doc;
    ReportDefinition def;
    ReportSources fuentes;
    if (!documentoOrden(&doc, &def, &fuentes)) return;
    TfmVistaPreliminar v(ctx_, doc, def, fuentes, QStringLiteral("Ord.Compra ") + clave().texto(), this);
    if (muestraVista_)
        muestraVista_(v);
    else
        v.exec();
}

void TfmOCDet::enviaCorreo() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui)) return;
    ReportDocument doc;
    ReportDefinition def;
    ReportSources fuentes;
    if (!documentoOrden(&doc, &def, &fuentes)) return;
    const ClaveOrden k = clave();
    const QString pdf = QDir(ctx_.dataFolder())
                            .filePath(QStringLiteral("OC-%1-%2-%3.PDF").arg(k.Cia, k.Oficina).arg(k.NumOC));
    const ReportPdfResult r = exportReportPdf(doc, pdf, QStringLiteral("Orden de Compra ") + k.texto());
    if (!r.ok) {
        ctx_.ui.beep();
        ctx_.ui.error(r.error);
        return;
    }
    QString email;
    try {
        email = ctx_.db
                    .scalar(L("SELECT Email FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                            {ordenes_.text(L("Oficina")), ordenes_.text(L("Proveedor"))})
                    .toString()
                    .trimmed();
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    auto* w = new TfmMailForm(ctx_, this);
    w->setPara(email);
    w->setTitulo(QStringLiteral("Orden de Compra ") + k.texto());
    w->setCuerpo({QStringLiteral("Anexamos la Orden de Compra ") + k.texto() + QStringLiteral(" Referencia: ") +
                  ordenes_.text(L("Referencia")) + QStringLiteral(".")});
    w->setAttachments({pdf});
    if (muestraCorreo_)
        muestraCorreo_(*w);
    else
        w->showModal();
}

void TfmOCDet::closeEvent(QCloseEvent* event) {
    if (linea_) linea_->hide();
    ed_.cancela();
    TfmBase::closeEvent(event);
}

} // namespace krv3
