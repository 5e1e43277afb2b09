/*
 * Edits purchase orders on top of EditorDocumento. The header lives in KRVOCC and the product
 * lines in KRVOCD. Three distribution levels (KRVOCCuenta, KRVOCSubCuenta, KRVOCSubSubCuenta) each
 * hang off the level above through the order key plus the parent's account fields. The constructor
 * builds the header, the product tab, the account tabs and the menus, then installs the frame that
 * loads the order under the list cursor. refresca reloads the screen and ends in evalua, which
 * sets the enabling from the Procesada flag and the user's rights. The processing, exercise,
 * release, cancel and delete actions check access, a stored key and no pending edit before calling
 * the core routines, then reload with relee. Printing and mailing share documentoOrden.
 */
#include "ui/orders/TfmOCDet.h"
#include "ui/documents/ColumnasDocumento.h"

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
#include "ui/common/NivelesCuenta.h"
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

// The order's columns are editable unless told.
Col col(const char* campo, const char* titulo = "", Tipo tipo = Tipo::Texto, bool soloLectura = false) {
    // Defaults: an empty title, text type and an editable column. columnaDocumento turns these
    // into the grid's column definition.
    return columnaDocumento(campo, titulo, tipo, soloLectura);
}

// What a line is worth, from the row's own fields, as the line rules compute it.
CalculoLineaOC calculoLinea(const ValorCampo& v) {
    // Packs the row's field values into DatosLineaOC and runs the line rules on them, so computed
    // columns never read stored totals.
    return CalculaLineaOC(datosLinea<DatosLineaOC>(v));
}

// A computed column shows one member of the line calculation. For example, &CalculoLineaOC::total
// fills "Total C/Imp." for each row.
Col calc(const char* campo, const char* titulo, Money CalculoLineaOC::*miembro) {
    return columnaCalculada(campo, titulo, miembro, &calculoLinea);
}

// What a distribution row still has open.
Col saldoPendiente() {
    // Read-only and computed for each row. With Monto 1000, Ejercido 400, MontoCancelado 100 and
    // MontoAhorrado 50, it shows 1000 - 400 - 100 - 50 = 450. The sum is done in Money and
    // converted to double only at the end.
    Col c = col("SaldoPendiente", "Saldo Pendiente", Tipo::Monto, true);
    c.calculo = [](const ValorCampo& v) {
        const auto m = [&](const char* f) { return Money::fromVariant(v(L(f))); };
        return (m("Monto") - m("Ejercido") - m("MontoCancelado") - m("MontoAhorrado")).toDouble();
    };
    return c;
}

// Every product column is read-only in this grid. Lines are changed through the TfmOCProd window
// that agregaLinea and abreLinea open.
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

// Columns grow with depth. Level 0 has only Cuenta, level 1 adds SubCuenta, and level 2 adds
// SubSubCuenta, Num, Dolares, TipoCambio and Comentario. Monto is read-only on levels 0 and 1 and
// starts editable on level 2, where evalua later decides its final state.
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

namespace {

// Holds the tables, the key fields and the messages the base editor uses for an order. The key is
// Cia, Oficina, NumOC, in that order.
EditorDocumento::Definicion definicionOrden() {
    EditorDocumento::Definicion d;
    d.tablaEncabezado = QStringLiteral("KRVOCC");
    d.tablaLineas = QStringLiteral("KRVOCD");
    d.clave = {QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("NumOC")};
    d.nombre = QStringLiteral("Ord.Compra");
    d.titulo = QStringLiteral("Ord.Compra");
    d.errorGrabar = QStringLiteral("Error al Grabar Ord.Compra");
    d.errorGrabarCuenta = QStringLiteral("Error al Grabar Cuenta de Ord.Compra");
    d.errorBorrarCuenta = QStringLiteral("Error al Borrar Cuenta de Ord.Compra");
    d.noGrabada = L("La Ord.Compra aún no está grabada...");
    d.enEdicion = L("La Ord.Compra está siendo editada. No Factible...");
    // tomaProveedor reads this result by column position (0 Empresa through 12 Fax), so the column
    // order must not change.
    d.sqlProveedor = L("SELECT Empresa, Contacto, TipoDocumento, TipoProveedor, Activo, Direccion, Colonia, CP, "
                       "Ciudad, Estado, Pais, Telefono, Fax FROM KRVProveedor WHERE Oficina = ? AND Clave = ?");
    // The fields that locate a row at each level: the entry at index n belongs to level n, and
    // level 2 needs all four fields.
    d.posiciones = {{L("Cuenta")}, {L("Cuenta"), L("SubCuenta")}, {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("Num")}};
    return d;
}

} // namespace

TfmOCDet::TfmOCDet(AppContext& ctx, ListCursor* lista, QWidget* parent)
    : EditorDocumento(ctx, definicionOrden(), parent), cuentas_(ctx, L("KRVOCCuenta")),
      subCuentas_(ctx, L("KRVOCSubCuenta")), subSubCuentas_(ctx, L("KRVOCSubSubCuenta")) {
    setObjectName(QStringLiteral("TfmOCDet"));
    setWindowTitle(QStringLiteral("Detalle de Orden de Compra"));
    // Each level is filtered by its master's key. Sub-accounts add Cuenta and sub-sub-accounts add
    // Cuenta and SubCuenta, so a row is shown only under its own parent. The masters are set
    // before setNiveles hands the chain over.
    const QStringList oc = def_.clave;
    cuentas_.setMaster(&doc_, oc);
    subCuentas_.setMaster(&cuentas_, oc + QStringList{L("Cuenta")});
    subSubCuentas_.setMaster(&subCuentas_, oc + QStringList{L("Cuenta"), L("SubCuenta")});
    setNiveles({&cuentas_, &subCuentas_, &subSubCuentas_});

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
    // The product grid gets callbacks for adding a line and for opening the current one, both of
    // which go to TfmOCProd.
    tabs_->addTab(construyeLineas("grProductos", columnasLineas(), [this] { agregaLinea(); }, [this] { abreLinea(); }),
                  QStringLiteral("Productos"));
    auto* cuentasPage = new QWidget(tabs_);
    auto* cl = new QVBoxLayout(cuentasPage);
    auto* montoCuentas = named(new QLabel(cuentasPage), QStringLiteral("lbMontoCuentas"),
                               QStringLiteral("Monto Cuentas"));
    loaders_.push_back([this, montoCuentas] {
        // With no record loaded and no edit in progress, the label is cleared rather than showing
        // stale amounts.
        const bool hay = doc_.recNo() >= 0 || doc_.isEditing();
        montoCuentas->setText(
            hay ? QStringLiteral("Monto Cuentas: ") + Formato::importe(doc_.money(L("MontoCuentas")), 2) +
                      QStringLiteral("   Monto Ahorrado: ") + Formato::importe(doc_.money(L("MontoAhorrado")), 2)
                : QString());
    });
    cl->addWidget(montoCuentas);
    tabsCuentas_ = named(new QTabWidget(cuentasPage), QStringLiteral("pcCuentas"),
                         QStringLiteral("Cuentas de Obra"));
    // Levels are built as 0, 1, 2, the same order given to setNiveles. evalua takes the third grid
    // as the SubSub-Cuenta grid.
    tabsCuentas_->addTab(construyeNivel(0, "grCuenta", columnasNivel(0)), QStringLiteral("Cuenta"));
    tabsCuentas_->addTab(construyeNivel(1, "grSubCuenta", columnasNivel(1)), QStringLiteral("Sub-Cuenta"));
    tabsCuentas_->addTab(construyeSubSubCuentas(), QStringLiteral("SubSub-Cuenta"));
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
        // Needs print rights and a loaded order. A database error while gathering the report's
        // sources is reported, and no report window opens.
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
    // Only administrators see the pending-orders action. evalua applies the same rule again on
    // each refresh.
    acPendientes_->setVisible(ctx_.usuario.EsAdministrador());

    ed_.setPreguntaBorrar([] { return L("¿ Desea Borrar Ord.Compra ?"); });
    // The loader reads the key under the list cursor. If that order no longer loads, the window
    // beeps, names the key and closes without asking to save.
    instalaMarco(lista, edProveedor_, [this] {
        ListCursor* l = marco_->cursor();
        ClaveOrden k{l->value(L("Cia")).toString(), l->value(L("Oficina")).toString(),
                     l->value(L("NumOC")).toInt()};
        if (!muestra(k)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Existe Ord.Compra: ") + k.texto());
            marco_->cierraSinPreguntar();
        }
    });
    // The navigator's Delete button is routed to borraOrden instead of the frame's default delete.
    marco_->setAccion(Navigator::Delete, [this] { borraOrden(); });
    marco_->conecta(navigator_, true);
    connect(btProcesar_, &QPushButton::clicked, this, [this] { procesa(); });
    connect(btAsignar_, &QPushButton::clicked, this, [this] { asignaEjercido(false); });
    // btAsignarSS_ exists by now because construyeSubSubCuentas has already run while the account
    // tabs were built.
    connect(btAsignarSS_, &QPushButton::clicked, this, [this] { asignaEjercido(true); });
    connect(btImprimir_, &QPushButton::clicked, this, [this] { imprime(); });
    tabs_->setCurrentIndex(TabProductos);
    tabsCuentas_->setCurrentIndex(0);
    resize(1100, 780);
}

TfmOCDet::~TfmOCDet() = default;

// With nothing loaded and no edit in progress, the key is empty. Callers treat an empty Cia as "no
// order".
ClaveOrden TfmOCDet::clave() const {
    if (doc_.recNo() < 0 && !doc_.isEditing()) return {};
    return {doc_.text(L("Cia")), doc_.text(L("Oficina")), doc_.value(L("NumOC")).toInt()};
}

void TfmOCDet::construyeEncabezado(QWidget* parent) {
    binder_ = new FieldBinder(doc_, this);
    binder_->setUi(&ctx_.ui);
    auto* outer = new QHBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    // Three caption/box pairs a row; a picker button shares its box's cell, so captions line up
    // in their own columns and never give up width to the boxes.
    iniciaRejilla(new QGroupBox(QStringLiteral("Ord.Compra"), parent), 6, true);
    auto* grid = rejilla();
    // Each campo call takes the next caption/box pair in the six-column grid, so the order of
    // these calls sets the header layout.
    campoFecha("deFecha", "Fecha O.C.", "Fecha");
    edProveedor_ = campoTexto("edProveedor", "Proveedor", "Proveedor");
    QToolButton* btProv = botonSeleccion("btSelecProveedor", "Selecciona Proveedor");
    campoTexto("edProveedorNombre", "Nombre", "ProveedorNombre", true);
    campoNumero("edParidad", "T.Cambio", "Paridad", ReglaNumero::importe());
    campoLista("cbMoneda", "Moneda", "Moneda", {L("PESOS"), L("DOLARES"), L("EUROS")});
    campoTexto("edNumOC", "# O.C.", "NumOC", true);
    cbOficina_ = campoLista("cbOficina", "Oficina", "Oficina", leeLista(L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    campoLista("cbCia", "Cía.", "Cia", leeLista(L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    cbLiga_ = campoLista("cbLiga", "Liga", "Liga", {L("OBRA"), L("CONTRATO")});
    campoTexto("edObra", "Obra", "Obra", true);
    campoTexto("edContrato", "Contrato", "Contrato", true);
    QToolButton* btObra = botonSeleccion("btSelecObra", "Selecciona Obra o Contrato");
    campoTexto("edCondiciones", "Condiciones de Pago", "Condiciones");
    campoTexto("edViaEmbarque", "Vía de Embarque", "ViaEmbarque");
    campoTexto("edContacto", "Contacto", "Contacto");
    campoTexto("edReferencia", "Referencia", "Referencia");
    campoFecha("deFechaEntrega", "Fecha de Entrega", "FechaEntrega");
    campoLista("cbTipoRecepcion", "Tipo de Recepción", "TipoRecepcion",
               leeLista(L("SELECT Nombre FROM KRVRecTipo ORDER BY Nombre")));
    campoLista("cbArea", "Area", "Area", leeLista(L("SELECT Nombre FROM KRVArea ORDER BY Nombre")));
    cbTipoCompra_ = campoLista("cbTipoCompra", "Tipo de Compra", "TipoCompra", {});
    campoTexto("edConcepto", "Concepto", "Concepto");
    cbComprador_ = campoLista("cbComprador", "Comprador", "Comprador", {});
    cbComprador_->setMaxVisibleItems(15);
    campoLista("cbTipoDocumento", "Tipo de Documento", "TipoDocumento",
               leeLista(L("SELECT Nombre FROM KRVProveedorTipoDoc ORDER BY Nombre")));
    campoTexto("edTipoObra", "Tipo de Obra", "TipoObra", true);
    instalaEncabezado(btProv, btObra);
    // The boxes share the width; the third column holds the supplier's name and the longer texts.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 4);
    grid->setColumnStretch(5, 5);
    EnterAvanza::instala(header_);

    auto* derecha = new QVBoxLayout;
    auto* estatus = new QGroupBox(QStringLiteral("Estatus"), parent);
    auto* el = new QGridLayout(estatus);
    QLabel *tipo = nullptr, *est = nullptr;
    QWidget* procesada = nullptr;
    etiquetasEstatus(estatus, &tipo, &procesada, &est);
    auto* tallas = named(new QLabel(QStringLiteral("Tallas"), estatus), QStringLiteral("lbTallas"),
                         QStringLiteral("Tallas"));
    // The "Tallas" label turns green and bold when the calculated EsPedido is true, and gray
    // otherwise. It is recomputed on every load.
    loaders_.push_back([this, tallas] {
        tallas->setStyleSheet(doc_.calc(L("EsPedido")).toBool() ? L("color: green; font-weight: bold")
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
        // m runs from 0 to 3 and fills a two-by-two block with each caption above its memo. For
        // example, m = 2 puts the caption on row 2 and the memo on row 3, both in column 0, while
        // m = 3 puts them in column 1.
        auto* memo = named(new QPlainTextEdit(memos), QLatin1String(t.name), L(t.caption));
        memo->setMaximumHeight(56);
        binder_->bind(memo, QLatin1String(t.field));
        ml->addWidget(new QLabel(L(t.caption), memos), (m / 2) * 2, m % 2);
        ml->addWidget(memo, (m / 2) * 2 + 1, m % 2);
        // memos_ is what nueva and evalua walk through to enable or disable these texts.
        memos_.push_back(memo);
        ++m;
    }

    // One stamp a row keeps the right-hand pane narrow.
    auto* registro = construyeRegistro(parent, {}, QStringLiteral("HH:mm:ss"), 1);

    auto* acumulados = new QGroupBox(QStringLiteral("Acumulados"), parent);
    auto* al = new QGridLayout(acumulados);
    al->setVerticalSpacing(1);
    int a = 0;
    // Each total gets a row: its caption in column 0 and its value in column 1.
    for (const auto& [caption, v] : etiquetasTotales(acumulados)) {
        al->addWidget(caption, a, 0);
        al->addWidget(v, a++, 1);
    }
    auto* moneda = named(new QLabel(acumulados), QStringLiteral("lbAMoneda"), QStringLiteral("Moneda"));
    binder_->bindLabel(moneda, QStringLiteral("Moneda"));
    al->addWidget(moneda, a++, 1);
    auto* partidas = etiquetaPartidas(acumulados);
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
    // The minimum width is the measured width of a full stamp line plus 40 pixels of margin, so
    // the date and time never wrap.
    panelDerecho->setMinimumWidth(panelDerecho->fontMetrics().horizontalAdvance(
                                      QStringLiteral("Capturó Cambio  00/00/0000 00:00:00")) +
                                  40);
    derecha->setContentsMargins(0, 0, 0, 0);
    panelDerecho->setLayout(derecha);
    outer->addWidget(panelDerecho, 0);
}

QWidget* TfmOCDet::construyeSubSubCuentas() {
    QWidget* page = construyeNivel(2, "grSubSubCuenta", columnasNivel(2));
    // This relies on construyeNivel giving the page a QVBoxLayout, so the buttons can be added
    // below the grid.
    auto* l = static_cast<QVBoxLayout*>(page->layout());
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
    // Both buttons call the same routine: Cancelar with true, Ahorrar with false.
    connect(btCancelarSaldo_, &QPushButton::clicked, this, [this] { liberaSaldo(true); });
    connect(btAhorrarSaldo_, &QPushButton::clicked, this, [this] { liberaSaldo(false); });
    return page;
}

bool TfmOCDet::muestra(const ClaveOrden& oc) {
    return muestraClave({oc.Cia, oc.Oficina, oc.NumOC});
}

// Needs add rights and a started new record. After refresca, every header child and memo is
// enabled, which overrides what evalua set, so a new order is fully typable. Focus then starts on
// the supplier.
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

// evalua runs last, so the enabling reflects the data that was just loaded. The open line window,
// if any, is refreshed too.
void TfmOCDet::refresca() {
    cargaCaptura();
    muestraRuta(lbNombres_, {{L("Cuenta"), codigoNombre(cuentas_, L("Cuenta"))},
                             {L("SubCuenta"), codigoNombre(subCuentas_, L("SubCuenta"))}});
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
    if (doc_.recNo() < 0 && !doc_.isEditing()) return;
    bool procesada = false;
    // Any failure reading Procesada is taken as "not processed".
    try {
        procesada = doc_.flag(L("Procesada"));
    } catch (...) {
        procesada = false;
    }
    hab_ = habilitacionOC(procesada, d);
    btProcesar_->setEnabled(hab_.procesar);
    btAsignar_->setEnabled(hab_.asignarEjercido);
    if (btAsignarSS_) btAsignarSS_->setEnabled(hab_.asignarEjercido);
    // Labels are skipped. Referencia and Concepto follow their own right, other named widgets
    // follow the header right, and widgets with no name keep their state.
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
    // Both add controls on every distribution grid follow the same right to add rows.
    for (DatasetGrid* g : grids_)
        muestraAltas(g, hab_.altasDistribucion, hab_.altasDistribucion);
    DatasetTableModel* m = grids_[2]->model();
    // On the SubSub-Cuenta grid, Ejercido and SaldoPendiente are always read-only. Monto, Dolares
    // and TipoCambio are editable only with the right to change amounts. A column not found in the
    // model is skipped.
    for (const char* c : {"Monto", "Dolares", "TipoCambio", "Ejercido", "SaldoPendiente"})
        if (DatasetTableModel::Columna* columna = m->columna(L(c)))
            columna->soloLectura = !hab_.montosDistribucion || QLatin1String(c) == QLatin1String("Ejercido") ||
                                   QLatin1String(c) == QLatin1String("SaldoPendiente");
    if (linea_) linea_->setSoloLectura(!hab_.lineas);
}

// ------------------------------------------------------------------ supplier, work, contract

QString TfmOCDet::rellenaProveedor(const QString& clave) const {
    // The key is padded with leading zeros to six characters: " 42" becomes "000042".
    // rightJustified does not truncate, so longer keys pass through unchanged.
    return clave.trimmed().rightJustified(6, QLatin1Char('0'));
}

void TfmOCDet::limpiaProveedor() {
    // Resets the supplier-derived fields: "NA" for the name and document type, blank contact and
    // Ordenado A, and PESOS as the currency.
    doc_.setValue(L("ProveedorNombre"), L("NA"));
    doc_.setValue(L("TipoDocumento"), L("NA"));
    doc_.setValue(L("Contacto"), QString());
    doc_.setValue(L("OrdenadoA"), QString());
    doc_.setValue(L("Moneda"), L("PESOS"));
}

void TfmOCDet::tomaProveedor(const QSqlQuery& q) {
    doc_.setValue(L("ProveedorNombre"), q.value(0));
    doc_.setValue(L("Contacto"), q.value(1));
    doc_.setValue(L("TipoDocumento"), q.value(2));
    // Only a supplier of type "EXTRANJERO" changes the currency, to DOLARES. Any other type leaves
    // the current currency as it is.
    if (q.value(3).toString() == QLatin1String("EXTRANJERO")) doc_.setValue(L("Moneda"), L("DOLARES"));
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
    // ArmaOrdenadoA gets the current Ordenado A text and the supplier's address, and its result
    // replaces the field.
    doc_.setValue(L("OrdenadoA"), ArmaOrdenadoA(doc_.text(L("OrdenadoA")), d));
}

// Processed orders ignore the picker, and a closed picker changes nothing. The contact is written
// before the binder refresh so the screen shows it, and then aplicaProveedor fills in the rest.
void TfmOCDet::seleccionaProveedor() {
    if (doc_.flag(L("Procesada"))) return;
    const QVariantMap s = eligeProveedor();
    if (s.isEmpty()) return;
    doc_.setValue(L("Contacto"), s.value(L("Contacto")));
    binder_->refresh();
    aplicaProveedor(false);
    cbLiga_->setFocus();
}

void TfmOCDet::seleccionaObra() {
    if (doc_.flag(L("Procesada"))) return;
    // The Liga text picks the picker: OBRA or CONTRATO. Any other value does nothing.
    const QString liga = cbLiga_->currentText();
    if (liga == QLatin1String("OBRA")) {
        TfmSelecObra p(ctx_, this);
        p.setOficina(doc_.text(L("Oficina")));
        p.setEstatus(L("ACTIVA"));
        if (!ejecuta(p)) return;
        const QVariantMap s = p.seleccion();
        // The work is written only if the header can be put into edit. Choosing a work clears any
        // contract.
        if (s.isEmpty() || !editaEncabezado()) return;
        doc_.setValue(L("Obra"), s.value(L("Obra")));
        doc_.setValue(L("TipoObra"), s.value(L("TipoObra")));
        doc_.setValue(L("Contrato"), QString());
        refresca();
        enfocaFecha();
    } else if (liga == QLatin1String("CONTRATO")) {
        QString proveedor;
        QVariant obra;
        // The contract picker also returns its supplier and work. The supplier is then applied
        // from the contract's selection.
        const QVariantMap s = eligeContrato(&proveedor, &obra);
        if (s.isEmpty()) return;
        doc_.setValue(L("Contrato"), s.value(L("Contrato")));
        doc_.setValue(L("TipoObra"), s.value(L("TipoObra")));
        doc_.setValue(L("Obra"), obra);
        tomaProveedorDeContrato(proveedor, s);
    }
}

// ------------------------------------------------------------------ lines

DialogoLinea* TfmOCDet::creaLinea() {
    return new TfmOCProd(ctx_, doc_, lineas_, this);
}

TfmOCProd* TfmOCDet::ventanaLinea() const {
    // The cast holds because creaLinea is the only place line windows are created, and it always
    // returns a TfmOCProd.
    return static_cast<TfmOCProd*>(linea_);
}

TfmOCProd* TfmOCDet::agregaLinea() {
    return static_cast<TfmOCProd*>(agregaLineaBase(def_.noGrabada));
}

TfmOCProd* TfmOCDet::abreLinea() {
    return static_cast<TfmOCProd*>(abreLineaBase(def_.noGrabada));
}

// ------------------------------------------------------------------ distribution

bool TfmOCDet::insertaNivel(int n) {
    // Guards, in order: no insertion in progress, a stored and unprocessed order, and an upper
    // account chosen for deeper levels. Pending header edits are saved before the account picker
    // opens.
    if (enInsercion()) return false;
    if (clave().Cia.isEmpty() || doc_.flag(L("Procesada"))) return false;
    if (faltaCuentaSuperior(ctx_.ui, n, cuentas_, subCuentas_)) return false;
    if (doc_.isEditing() && !graba()) return false;
    QVariantMap s;
    if (!eligeCuenta(n, doc_.text(L("Obra")), cuentas_, subCuentas_, &s) || s.isEmpty()) return false;
    // A new row is added at level n and filled from the picked account and its parents.
    return insertaRenglon(nivel(n), [&](Dataset& ds) { llenaCuenta(ds, n, s, cuentas_, subCuentas_); });
}

void TfmOCDet::liberaSaldo(bool cancela) {
    // A release needs a loaded order with lines, no pending edit and a selected SubSub-Cuenta row.
    // The screen reloads only if LiberaSaldoOC succeeds.
    if (clave().Cia.isEmpty() || lineas_.isEmpty()) return;
    if (editando()) return;
    if (subSubCuentas_.recNo() < 0) return;
    RenglonCuentaOC r{subSubCuentas_.text(L("Cuenta")), subSubCuentas_.text(L("SubCuenta")),
                      subSubCuentas_.text(L("SubSubCuenta")), subSubCuentas_.value(L("Num")).toInt()};
    if (LiberaSaldoOC(ctx_, clave(), r, cancela ? LiberaSaldo::Cancelar : LiberaSaldo::Ahorrar)) relee();
}

// ------------------------------------------------------------------ processing

void TfmOCDet::procesa() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Agregar, ctx_.ui)) return;
    if (clave().Cia.isEmpty() && !doc_.isEditing()) return;
    if (editando()) return;
    // Processing needs rows at all three distribution levels.
    if (cuentas_.isEmpty() || subCuentas_.isEmpty() || subSubCuentas_.isEmpty()) return;
    // The order is reloaded either way. Only on success is the list cursor moved back to this
    // order.
    if (ProcesaOC(ctx_, clave())) {
        relee();
        marco_->localizaEnLista();
    } else {
        relee();
    }
}

void TfmOCDet::asignaEjercido(bool subSubCuenta) {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::AsignarEjercido, ctx_.ui)) return;
    if (clave().Cia.isEmpty() && !doc_.isEditing()) return;
    if (editando()) return;
    AlcanceEjercicio alcance;
    // True limits the exercise to the selected SubSub-Cuenta row and the current product line's
    // Orden, or 0 when no line is current. False leaves the scope empty, so the whole order is
    // exercised.
    if (subSubCuenta) {
        if (subSubCuentas_.recNo() < 0) return;
        alcance.renglon = RenglonCuentaOC{subSubCuentas_.text(L("Cuenta")), subSubCuentas_.text(L("SubCuenta")),
                                          subSubCuentas_.text(L("SubSubCuenta")),
                                          subSubCuentas_.value(L("Num")).toInt()};
        alcance.lineaOC = lineas_.recNo() >= 0 ? int(lineas_.integer(L("Orden"))) : 0;
    }
    // Each dialog AsignaEjercido asks for gets the same run hook, so its supplier picker runs the
    // same way. A cancelled dialog yields nullopt.
    const auto pide = [this](const PropuestaEjercicio& p) -> std::optional<DatosEjercicio> {
        TfmOC3 dialogo(ctx_, p, this);
        dialogo.setEjecutaDialogo(ejecuta_);
        if (!ejecuta(dialogo)) return std::nullopt;
        return dialogo.datos();
    };
    const auto avance = [this](const QString& texto) {
        lbProgreso_->setText(texto);
        // The label repaints at once so progress shows while the long exercise holds the event
        // loop.
        lbProgreso_->repaint();
    };
    const ClaveRecepcion rec = AsignaEjercido(ctx_, clave(), alcance, pide, avance);
    relee();
    // A reception number above zero means a reception was made, so the list is relocated to this
    // order.
    if (rec.NumRec > 0) marco_->localizaEnLista();
}

void TfmOCDet::procesaPendientes() {
    if (!VerificaAcceso(ctx_.usuario, AccesoOC::Agregar, ctx_.ui)) return;
    if (clave().Cia.isEmpty()) return;
    if (editando()) return;
    std::vector<ClaveOrden> ordenes;
    ListCursor* l = marco_->cursor();
    // The orders are taken from the list's current row to the end. For example, a current row of 3
    // in 10 rows gives rows 3 to 9, which is seven orders. The cursor is restored afterwards.
    // Without a list row, only this order is processed.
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
    // On failure the window stays open. On success other windows are told KRVOCC changed, a
    // message is shown and this window closes.
    if (!ProcesaOCPendientes(ctx_, ordenes, &hechas)) return;
    ctx_.avisos.anuncia({L("KRVOCC")});
    ctx_.ui.message(L("Proceso Terminado"));
    marco_->cierraSinPreguntar();
}

void TfmOCDet::cancelaOrden() {
    // cancelaConMotivo handles the access check and the motive, then calls the lambda, which
    // cancels the current key through CancelaOC.
    cancelaConMotivo(AccesoOC::Cancelar, L("No Recibido"), L("No Factible Cancelar Ord.Compra..."),
                     [this](const QString& motivo) { return CancelaOC(ctx_, clave(), motivo); });
}

void TfmOCDet::borraOrden() {
    if (clave().Cia.isEmpty()) return;
    // An order that was never stored is only dropped from the editor. A stored one is deleted
    // through BorraOC, and only then is the edit cancelled, the change announced and the window
    // closed.
    if (doc_.state() == Dataset::State::Insert) {
        ed_.cancela();
        return;
    }
    if (BorraOC(ctx_, clave())) {
        ed_.cancela();
        ctx_.avisos.anuncia({L("KRVOCC")});
        marco_->cierraSinPreguntar();
    }
}

// Fills the layout, definition and sources for printing or mailing. It returns false, with no
// output, when there is no stored order, the order is cancelled, a pending save fails, the report
// file is missing, or loading or reading fails.
bool TfmOCDet::documentoOrden(ReportDocument* doc, ReportDefinition* def, ReportSources* fuentes) {
    const ClaveOrden k = clave();
    if (k.Cia.isEmpty() || doc_.state() == Dataset::State::Insert) return false;
    if (doc_.text(L("Estatus")) == QLatin1String("Cancelada")) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No se Permite Imprimir Ord.Compra Canceladas"));
        return false;
    }
    // What prints is what is stored.
    if (doc_.isEditing() && !graba()) return false;
    // The report file is chosen by the order's currency.
    const QString archivo = archivoReporteOrden(doc_.text(L("Moneda")));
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
    // A preview hook, when set, receives the preview; otherwise the preview runs modally.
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
    // The PDF is named from the key inside the data folder. For example, Cia "01", Oficina "A" and
    // NumOC 125 give "OC-01-A-125.PDF".
    const QString pdf = QDir(ctx_.dataFolder())
                            .filePath(QStringLiteral("OC-%1-%2-%3.PDF").arg(k.Cia, k.Oficina).arg(k.NumOC));
    const ReportPdfResult r = exportReportPdf(doc, pdf, QStringLiteral("Orden de Compra ") + k.texto());
    if (!r.ok) {
        ctx_.ui.beep();
        ctx_.ui.error(r.error);
        return;
    }
    QString email;
    // If the email lookup fails, the error is reported and the mail form still opens, with an
    // empty recipient.
    try {
        email = ctx_.db
                    .scalar(L("SELECT Email FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                            {doc_.text(L("Oficina")), doc_.text(L("Proveedor"))})
                    .toString()
                    .trimmed();
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    auto* w = new TfmMailForm(ctx_, this);
    w->setPara(email);
    w->setTitulo(QStringLiteral("Orden de Compra ") + k.texto());
    w->setCuerpo({QStringLiteral("Anexamos la Orden de Compra ") + k.texto() + QStringLiteral(" Referencia: ") +
                  doc_.text(L("Referencia")) + QStringLiteral(".")});
    w->setAttachments({pdf});
    // A mail hook, when set, receives the form; otherwise the form is shown modally.
    if (muestraCorreo_)
        muestraCorreo_(*w);
    else
        w->showModal();
}

} // namespace krv3
