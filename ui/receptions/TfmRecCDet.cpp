/*
 * An editor for a reception of a purchase order. It holds a header record (doc_), product lines
 * and a four-level distribution: works, accounts, sub-accounts and sub-sub-accounts. Each level is
 * a detail dataset tied to the one above by the reception key plus the upper levels' codes. The
 * constructor builds the toolbar, header, tabs and menus, and installs the list frame whose
 * callback loads the reception under the list cursor. refresca reloads the captures and ends in
 * evalua, which recomputes what is enabled from the Procesada flag and the user's rights.
 * Processing to cash or credit needs a complete distribution branch, an invoice number and an
 * existing supplier, and asks for the payment through TfmRecC3.
 */
#include "ui/receptions/TfmRecCDet.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/ListCursor.h"
#include "core/data/RegUsuario.h"
#include "core/data/ReporteModulo.h"
#include "core/receptions/RecepcionDeOrden.h"
#include "core/receptions/RecepcionReportes.h"
#include "core/receptions/RecepcionRules.h"
#include "core/receptions/TotalesRecepcion.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/EnterAvanza.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/NivelesCuenta.h"
#include "ui/contracts/TfmRecCC.h"
#include "ui/contracts/TfmSelecContrato.h"
#include "ui/documents/ColumnasDocumento.h"
#include "ui/payments/TfmRecCPagos.h"
#include "ui/receptions/TfmRecC3.h"
#include "ui/receptions/TfmRecCProd.h"
#include "ui/reports/AbreReportes.h"
#include "ui/works/TfmSelecObra.h"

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
#include <QScopeGuard>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace krv3 {

namespace {

// Builds a QString from a UTF-8 literal; used for the accented captions and the field names
// throughout.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

using Col = DatasetTableModel::Columna;
using Tipo = DatasetTableModel::Tipo;

// The reception's columns are read-only unless told.
Col col(const char* campo, const char* titulo = "", Tipo tipo = Tipo::Texto, bool soloLectura = true) {
    return columnaDocumento(campo, titulo, tipo, soloLectura);
}

// What a line is worth, from the row's own fields, as the line rules compute it: the order's
// amounts and the guarantee fund withheld and amortized per unit.
CalculoLineaRec calculoLinea(const ValorCampo& v) {
    // datosLinea fills the common line fields and the two guarantee-fund amounts are set from the
    // row afterwards. CalculaLineaRec then derives every calculated column from this one struct.
    DatosLineaRec d = datosLinea<DatosLineaRec>(v);
    d.retencionFG = Money::fromVariant(v(L("RetencionFG")));
    d.amortizadoFG = Money::fromVariant(v(L("AmortizadoFG")));
    return CalculaLineaRec(d);
}

Col calc(const char* campo, const char* titulo, Money CalculoLineaRec::*miembro) {
    // Each calculated column takes one Money member of the CalculoLineaRec computed for its row;
    // for example, &CalculoLineaRec::total feeds "Total C/Imp.".
    return columnaCalculada(campo, titulo, miembro, &calculoLinea);
}

std::vector<Col> columnasLineas() {
    // The order here is the grid's column order. Only the three calc entries are computed; every
    // other column is read from the row, and all of them are read-only.
    return {col("Producto", "Código"),
            col("Nombre"),
            col("Cantidad", "", Tipo::Numero),
            col("Unidad"),
            col("Costo", "Costo/U", Tipo::Monto),
            col("PorcDesc", "% Desc.", Tipo::Numero),
            calc("CostoUCDesc", "Costo/UD", &CalculoLineaRec::costoUCDesc),
            calc("SubTotal1", "SubTotal", &CalculoLineaRec::subTotal1),
            col("PorcIva", "% IVA", Tipo::Numero),
            col("RetencionISRPorc", "% Ret.ISR", Tipo::Numero),
            col("RetencionIvaPorc", "% Ret.IVA", Tipo::Numero),
            calc("Total", "Total C/Imp.", &CalculoLineaRec::total),
            col("Orden", "", Tipo::Numero),
            col("RetencionFG", "Retención F.G.", Tipo::Monto),
            col("AmortizadoFG", "Amortizado F.G.", Tipo::Monto)};
}

std::vector<Col> columnasNivel(int n) {
    // Level 0 is the works grid, with its audit columns. Levels 1 to 3 are account levels whose
    // key columns grow with depth.
    if (n == 0)
        return {col("Obra"),
                col("ObraNombre", "Nombre de Obra"),
                col("Monto", "Monto PESOS", Tipo::Monto),
                col("RetencionISR", "Retención ISR", Tipo::Monto),
                col("RetencionIVA", "Retención IVA", Tipo::Monto),
                col("UltimaActualizacion", "Ult.Actualización", Tipo::Fecha),
                col("Capturo", "Capturó"),
                col("FechaAlta", "Fecha Alta", Tipo::Fecha),
                col("CapturoCambio", "Capturó Cambio"),
                col("UltimoCambio", "Ultimo Cambio", Tipo::Fecha)};
    // Traced: n=1 gives Cuenta, Nombre, Monto, Obra, Contrato. n=2 inserts SubCuenta after Cuenta.
    // n=3 also adds SubSubCuenta and an editable Num, plus editable Dolares, TipoCambio and
    // Comentario after Monto.
    std::vector<Col> c = {col("Cuenta")};
    if (n >= 2) c.push_back(col("SubCuenta"));
    if (n >= 3) {
        c.push_back(col("SubSubCuenta"));
        c.push_back(col("Num", "", Tipo::Numero, false));
    }
    c.push_back(col("Nombre"));
    // Passing n < 3 as soloLectura makes Monto editable only at level 3. evalua later resets it
    // from the user's rights.
    c.push_back(col("Monto", "", Tipo::Monto, n < 3));
    if (n == 3) {
        c.push_back(col("Dolares", "Dólares", Tipo::Monto, false));
        c.push_back(col("TipoCambio", "T.Cambio", Tipo::Numero, false));
        c.push_back(col("Comentario", "", Tipo::Texto, false));
    }
    c.push_back(col("Obra"));
    c.push_back(col("Contrato"));
    return c;
}

const QStringList& claveRec() {
    // A function-local static built on first use. The definition and the master links in the
    // constructor share this same key list.
    static const QStringList k = {QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("NumRec")};
    return k;
}

EditorDocumento::Definicion definicionRecepcion() {
    EditorDocumento::Definicion d;
    d.tablaEncabezado = QStringLiteral("KRVRecC");
    d.tablaLineas = QStringLiteral("KRVRecD");
    d.clave = claveRec();
    d.nombre = QStringLiteral("Recepciones");
    d.titulo = L("Recepción");
    d.errorGrabar = L("Error al Grabar Recepción");
    d.errorGrabarCuenta = L("Error al Grabar Cuenta de Recepción");
    d.errorBorrarCuenta = L("Error al Borrar Cuenta de Recepción");
    d.noGrabada = L("La Recepción Aún no está grabada...");
    d.enEdicion = L("La Recepción está siendo editada. No Factible...");
    d.sqlProveedor = L("SELECT Empresa, Plazo, TipoDocumento, TipoProveedor, Activo FROM KRVProveedor "
                       "WHERE Oficina = ? AND Clave = ?");
    // One entry per level, deepest last: each level repeats the codes of the levels above it, and
    // the sub-sub-account level adds Num.
    d.posiciones = {{L("Obra")},
                    {L("Cuenta")},
                    {L("Cuenta"), L("SubCuenta")},
                    {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("Num")}};
    // Each level sorts only by its own code (plus Num at the deepest level), because the master
    // links below already restrict the rows to the current upper codes.
    d.ordenes = {{L("Obra")}, {L("Cuenta")}, {L("SubCuenta")}, {L("SubSubCuenta"), L("Num")}};
    return d;
}

} // namespace

TfmRecCDet::TfmRecCDet(AppContext& ctx, ListCursor* lista, QWidget* parent)
    : EditorDocumento(ctx, definicionRecepcion(), parent), obras_(ctx, L("KRVRecObra")),
      cuentas_(ctx, L("KRVRecCuenta")), subCuentas_(ctx, L("KRVRecSubCuenta")),
      subSubCuentas_(ctx, L("KRVRecSubSubCuenta")) {
    setObjectName(QStringLiteral("TfmRecCDet"));
    setWindowTitle(QStringLiteral("Detalle de Recepción de O.C."));
    const QStringList& k = claveRec();
    // Each level's master fields are the reception key plus every upper code. So cuentas_ shows
    // only the accounts of the current work, subCuentas_ only those of the current account, and so
    // on down the chain.
    obras_.setMaster(&doc_, k);
    cuentas_.setMaster(&obras_, k + QStringList{L("Obra")});
    subCuentas_.setMaster(&cuentas_, k + QStringList{L("Obra"), L("Cuenta")});
    subSubCuentas_.setMaster(&subCuentas_, k + QStringList{L("Obra"), L("Cuenta"), L("SubCuenta")});
    // The list runs from works down to sub-sub-accounts, the same order as the level numbers 0 to
    // 3 passed to construyeNivel below.
    setNiveles({&obras_, &cuentas_, &subCuentas_, &subSubCuentas_});

    auto* layout = new QVBoxLayout(clientPanel());
    auto* bar = new QHBoxLayout;
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                   Navigator::Cancel,
                               clientPanel());
    navigator_->setObjectName(QStringLiteral("naRecC"));
    btContado_ = named(new QPushButton(QStringLiteral("Co&ntado"), clientPanel()), QStringLiteral("bbContado"),
                       QStringLiteral("Contado"));
    btCredito_ = named(new QPushButton(QStringLiteral("C&rédito"), clientPanel()), QStringLiteral("bbCredito"),
                       QStringLiteral("Crédito"));
    btPagos_ = named(new QPushButton(QStringLiteral("P&agos"), clientPanel()), QStringLiteral("bbPagos"),
                     QStringLiteral("Pagos"));
    bar->addWidget(navigator_);
    bar->addWidget(btContado_);
    bar->addWidget(btCredito_);
    bar->addWidget(btPagos_);
    bar->addStretch();
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Vertical, clientPanel());
    auto* top = new QWidget(splitter);
    construyeEncabezado(top);
    splitter->addWidget(top);
    tabs_ = named(new QTabWidget(splitter), QStringLiteral("pcRecepcion"), QStringLiteral("Recepción"));
    tabs_->addTab(construyeLineas("grRecD", columnasLineas(), [this] { agregaLinea(); }, [this] { abreLinea(); }),
                  QStringLiteral("Productos"));
    auto* obrasPage = new QWidget(tabs_);
    auto* ol = new QVBoxLayout(obrasPage);
    auto* montoObras = named(new QLabel(obrasPage), QStringLiteral("lbMontoObras"), QStringLiteral("Monto Obras"));
    // Runs whenever the captures reload. It shows the header's MontoCuentas as an amount in PESOS,
    // or clears the label when no reception is shown or being inserted.
    loaders_.push_back([this, montoObras] {
        const bool hay = doc_.recNo() >= 0 || doc_.isEditing();
        montoObras->setText(hay ? QStringLiteral("Monto Obras: ") +
                                      Formato::importe(doc_.money(L("MontoCuentas")), 2) + L(" PESOS")
                                : QString());
    });
    ol->addWidget(montoObras);
    ol->addWidget(construyeNivel(0, "grRecObra", columnasNivel(0)), 1);
    tabs_->addTab(obrasPage, QStringLiteral("Obras"));
    auto* cuentasPage = new QWidget(tabs_);
    auto* cl = new QVBoxLayout(cuentasPage);
    tabsCuentas_ = named(new QTabWidget(cuentasPage), QStringLiteral("pcCuentas"), QStringLiteral("Cuentas de Obra"));
    tabsCuentas_->addTab(construyeNivel(1, "grRecCuenta", columnasNivel(1)), QStringLiteral("Cuenta"));
    tabsCuentas_->addTab(construyeNivel(2, "grRecSubCuenta", columnasNivel(2)), QStringLiteral("Sub-Cuenta"));
    tabsCuentas_->addTab(construyeNivel(3, "grRecSubSubCuenta", columnasNivel(3)), QStringLiteral("SubSub-Cuenta"));
    cl->addWidget(tabsCuentas_);
    tabs_->addTab(cuentasPage, QStringLiteral("Cuentas de Obra"));
    // The accounting entry of the reception belongs to the accounting interface, not offered here.
    poliza_ = new QWidget(tabs_);
    poliza_->setObjectName(QStringLiteral("tsPoliza"));
    tabs_->addTab(poliza_, QStringLiteral("Póliza"));
    tabs_->setTabVisible(TabPoliza, false);
    splitter->addWidget(tabs_);
    layout->addWidget(splitter, 1);

    auto* procesos = menuBar()->addMenu(QStringLiteral("&Procesos Especiales"));
    procesos->addAction(QStringLiteral("&Cancela Recepción"), this, [this] { cancelaRecepcion(); });
    for (const char* t : {"Reasignar Factura de Recepción", "Reasignar Tipo de Cambio de Recepción",
                          "Reasignar Fecha de Recepción", "Generar Réplica de Recepción ",
                          "Generar Sustitución de Recepción"}) {
        QAction* a = procesos->addAction(L(t));
        a->setEnabled(false);
        especiales_.push_back(a);
    }
    procesos->addSeparator();
    for (const char* t : {"Re-Enviar Movimientos de Inventario", "Re-Calcular Totales de Recepción",
                          "Re-Calcular Acumulados de Recepciones (TODAS)"}) {
        QAction* a = procesos->addAction(L(t));
        a->setEnabled(false);
        a->setVisible(false);
        maestras_.push_back(a);
    }
    acPendientes_ = procesos->addAction(QStringLiteral("Procesar de Contado Recepciones Pendientes"));
    acPendientes_->setEnabled(false);
    // Visible only to administrators; evalua re-applies this on every pass.
    acPendientes_->setVisible(ctx_.usuario.EsAdministrador());
    QAction* inicializa = procesos->addAction(QStringLiteral("Inicializar Tabla de KRVRecObra "));
    inicializa->setEnabled(false);
    inicializa->setVisible(false);
    maestras_.push_back(inicializa);
    auto* consultas = menuBar()->addMenu(QStringLiteral("Consultas"));
    consultas->addAction(QStringLiteral("Selección de Proveedor"), this, [this] { seleccionaProveedor(); })
        ->setShortcut(QKeySequence(Qt::Key_F7));
    consultas->addAction(QStringLiteral("Disponible de Contrato"), this, [this] { disponibleContrato(); });
    consultas->addAction(QStringLiteral("Ord.Compra Pendientes de Recibir"));
    auto* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] { reportesEspeciales(); });

    ed_.setPreguntaBorrar([] { return L("¿ Desea Borrar Recepción ?"); });
    // The frame calls this with the list cursor on a row. A key that no longer loads beeps,
    // reports the key, and closes the window without asking to save.
    instalaMarco(lista, edProveedor_, [this] {
        ListCursor* l = marco_->cursor();
        ClaveRecepcion r{l->value(L("Cia")).toString(), l->value(L("Oficina")).toString(),
                         l->value(L("NumRec")).toInt()};
        if (!muestra(r)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Existe Recepción: ") + r.texto());
            marco_->cierraSinPreguntar();
        }
    });
    // Delete goes through borraRecepcion, so the status, rights and confirmation checks apply
    // instead of a plain row delete.
    marco_->setAccion(Navigator::Delete, [this] { borraRecepcion(); });
    marco_->conecta(navigator_, true);
    connect(btContado_, &QPushButton::clicked, this, [this] { procesa(FormaProceso::Contado); });
    connect(btCredito_, &QPushButton::clicked, this, [this] { procesa(FormaProceso::Credito); });
    connect(btPagos_, &QPushButton::clicked, this, [this] { pagos(); });
    tabs_->setCurrentIndex(TabProductos);
    tabsCuentas_->setCurrentIndex(0);
    // Called last because evalua uses gridLineas_, grids_ and the header widgets, which all exist
    // only from this point on.
    refresca();
    resize(1100, 780);
}

TfmRecCDet::~TfmRecCDet() = default;

ClaveRecepcion TfmRecCDet::clave() const {
    // With no record shown and none being inserted, the key is empty. Callers treat an empty Cia
    // as "no reception".
    if (doc_.recNo() < 0 && !doc_.isEditing()) return {};
    return {doc_.text(L("Cia")), doc_.text(L("Oficina")), doc_.value(L("NumRec")).toInt()};
}

void TfmRecCDet::construyeEncabezado(QWidget* parent) {
    // Created before any field is bound; every campo* and bind call below goes through it.
    binder_ = new FieldBinder(doc_, this);
    binder_->setUi(&ctx_.ui);
    auto* outer = new QHBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    iniciaRejilla(new QGroupBox(QStringLiteral("Recepción de Factura de Proveedor"), parent), 6, true);
    auto* grid = rejilla();
    // An integer field with no spin arrows, bound to a document field and limited to 0..maximo.
    // For example, Plazo accepts 0 to 9999 days.
    const auto entero = [&](const char* name, const char* caption, const char* field, int maximo) {
        auto* e = named(new QSpinBox(header_), QLatin1String(name), L(caption));
        e->setRange(0, maximo);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        binder_->bind(e, QLatin1String(field));
        agrega(L(caption), e);
        return e;
    };
    campoFecha("deFecha", "Fecha Rec.", "Fecha");
    edProveedor_ = campoTexto("edProveedor", "Proveedor", "Proveedor");
    QToolButton* btProv = botonSeleccion("sbSeleccionaProveedor", "Selección de Proveedor");
    auto* nombre = named(new QLineEdit(header_), QStringLiteral("edProveedorNombre"), QStringLiteral("Nombre"));
    binder_->bind(nombre, QStringLiteral("ProveedorNombre"));
    nombre->setReadOnly(true);
    agrega(QStringLiteral("Nombre"), nombre);
    campoTexto("edFactura", "Factura", "Factura");
    campoNumero("edParidad", "T.Cambio", "Paridad", ReglaNumero::importe());
    campoLista("cbMoneda", "Moneda", "Moneda", {L("PESOS"), L("DOLARES"), L("EUROS")});
    campoTexto("edNumRec", "# Recep.", "NumRec", true);
    // These lists are read from their tables once, when the window is built.
    cbCia_ = campoLista("cbCia", "Cía.", "Cia", leeLista(L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    cbOficina_ = campoLista("cbOficina", "Oficina", "Oficina", leeLista(L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    campoFecha("deFacturaFecha", "Fecha Factura", "FacturaFecha");
    cbLiga_ = campoLista("cbLiga", "Liga", "Liga", {L("OBRA"), L("CONTRATO")});
    campoTexto("edContrato", "Contrato", "Contrato", true);
    QToolButton* btObra = botonSeleccion("btSelecObra", "Selecciona Obra o Contrato");
    campoTexto("edCondiciones", "Condiciones de Pago", "Condiciones");
    campoTexto("edViaEmbarque", "Vía de Embarque", "ViaEmbarque");
    entero("edPlazo", "Días", "Plazo", 9999);
    campoTexto("edNumOC", "# O.C.", "NumOC", true);
    campoLista("cbTipoRecepcion", "Tipo de Recepción", "TipoRecepcion",
               leeLista(L("SELECT Nombre FROM KRVRecTipo ORDER BY Nombre")));
    campoTexto("edReferencia", "Referencia", "Referencia");
    campoLista("cbArea", "Area", "Area", leeLista(L("SELECT Nombre FROM KRVArea ORDER BY Nombre")));
    cbTipoCompra_ = campoLista("cbTipoCompra", "Tipo de Compra", "TipoCompra", {});
    campoTexto("edConcepto", "Concepto", "Concepto");
    entero("edContraRecibo", "# C.Recibo", "ContraRecibo", 999999999);
    cbComprador_ = campoLista("cbComprador", "Comprador", "Comprador", {});
    cbComprador_->setMaxVisibleItems(15);
    campoLista("cbTipoDocumento", "Tipo de Documento", "TipoDocumento",
               leeLista(L("SELECT Nombre FROM KRVProveedorTipoDoc ORDER BY Nombre")));
    // Amounts shown as amounts, with two decimals, like every other amount of the window.
    campoNumero("edRetencionFG", "Retenido F.G.", "RetencionFG", ReglaNumero::importe())->setReadOnly(true);
    campoNumero("edAmortizadoFG", "Amortizado F.G.", "AmortizadoFG", ReglaNumero::importe())->setReadOnly(true);
    campoTexto("edObra", "Obra", "Obra", true);
    instalaEncabezado(btProv, btObra);
    // Three captions and values a row, as in the order editor: the header fits the usual screen.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 4);
    grid->setColumnStretch(5, 5);
    EnterAvanza::instala(header_);

    auto* derecha = new QVBoxLayout;
    auto* estatus = new QGroupBox(QStringLiteral("Estatus"), parent);
    auto* el = new QGridLayout(estatus);
    QLabel *tipo = nullptr, *est = nullptr;
    QWidget* procesada = nullptr;
    // Fills tipo, procesada and est through the out-parameters before they are placed in the grid
    // below.
    etiquetasEstatus(estatus, &tipo, &procesada, &est);
    auto* revisada = named(new QCheckBox(QStringLiteral("Revisada"), estatus), QStringLiteral("ckRevisada"),
                           QStringLiteral("Revisada"));
    binder_->bind(revisada, QStringLiteral("Revisada"));
    // Kept so that evalua can enable it by the Revisada right on its own.
    ckRevisada_ = revisada;
    el->addWidget(tipo, 0, 0);
    el->addWidget(procesada, 0, 1);
    el->addWidget(est, 1, 0);
    el->addWidget(revisada, 1, 1);
    derecha->addWidget(estatus);

    auto* comentario = named(new QPlainTextEdit(parent), QStringLiteral("mmComentario"), QStringLiteral("Comentario"));
    comentario->setMaximumHeight(56);
    binder_->bind(comentario, QStringLiteral("Comentario"));
    // memos_ holds the text areas that nueva and evalua enable together with the header.
    memos_.push_back(comentario);

    auto* registro =
        construyeRegistro(parent, {{"Sustituye # Recep", "NumRecSustituye", ""}}, QStringLiteral("HH:mm"), 1);

    // The totals strip: Partidas, SubTotal + Iva - Ret.I.S.R. - Ret.I.V.A. = Total, in the currency.
    auto* totales = new QGroupBox(QStringLiteral("Totales"), parent);
    auto* tl = new QHBoxLayout(totales);
    auto* partidas = etiquetaPartidas(totales);
    tl->addWidget(new QLabel(QStringLiteral("Partidas"), totales));
    tl->addWidget(partidas);
    // Each pair is a caption and its value label, added in the order etiquetasTotales returns
    // them.
    for (const auto& [caption, v] : etiquetasTotales(totales)) {
        tl->addWidget(caption);
        tl->addWidget(v);
    }
    auto* moneda = named(new QLabel(totales), QStringLiteral("lbAMoneda"), QStringLiteral("Moneda"));
    binder_->bindLabel(moneda, QStringLiteral("Moneda"));
    tl->addWidget(moneda);
    tl->addStretch();

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(header_);
    izquierda->addWidget(comentario);
    izquierda->addWidget(totales);
    outer->addLayout(izquierda, 4);
    derecha->addWidget(registro);
    derecha->addStretch();
    outer->addLayout(derecha, 1);
}

bool TfmRecCDet::muestra(const ClaveRecepcion& rec) {
    return muestraClave({rec.Cia, rec.Oficina, rec.NumRec});
}

bool TfmRecCDet::nueva() {
    // The right is checked before a record is opened, so a refused user never sees a half-new
    // reception.
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Agregar, ctx_.ui)) return false;
    if (!ed_.nuevo()) return false;
    // The user's own company and office when the user has both.
    if (!ctx_.usuario.Cia.isEmpty() && !ctx_.usuario.Oficina.isEmpty()) {
        doc_.setValue(L("Cia"), ctx_.usuario.Cia);
        doc_.setValue(L("Oficina"), ctx_.usuario.Oficina);
    }
    // The detail levels are opened before refresca, so the grids and labels read the new record.
    abreDetalles();
    refresca();
    // Everything in the header is enabled for a new reception, and then Liga is narrowed to the
    // Liga right. Swapping these two steps would undo that restriction.
    for (QWidget* w : header_->findChildren<QWidget*>())
        w->setEnabled(true);
    cbLiga_->setEnabled(ctx_.usuario.tieneAcceso(AccesoRecC::Liga));
    for (QWidget* w : memos_)
        w->setEnabled(true);
    edProveedor_->setFocus();
    return true;
}

bool TfmRecCDet::nuevaDeOrden(const ClaveOrden& oc) {
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Agregar, ctx_.ui)) return false;
    // Pending changes of the shown reception are settled first, and a refusal stops the creation.
    if (!ed_.preguntaGraba()) return false;
    const ClaveRecepcion r = CreaRecepcionDeOrden(ctx_, oc);
    // An empty Cia in the returned key means the reception was not created.
    if (r.Cia.isEmpty()) return false;
    if (!muestra(r)) return false;
    marco_->localizaEnLista();
    return true;
}

void TfmRecCDet::refresca() {
    // The order matters: captures first, then the path labels and the open line window, and evalua
    // last so the enabling reflects the reloaded record.
    cargaCaptura();
    muestraRuta(lbNombres_, {{L("Obra"), codigoNombre(obras_, L("Obra"), L("ObraNombre"))},
                             {L("Cuenta"), codigoNombre(cuentas_, L("Cuenta"))},
                             {L("SubCuenta"), codigoNombre(subCuentas_, L("SubCuenta"))}});
    if (linea_) linea_->refresh();
    evalua();
}

void TfmRecCDet::evalua() {
    DerechosRecC d;
    d.agregar = ctx_.usuario.tieneAcceso(AccesoRecC::Agregar);
    d.borrar = ctx_.usuario.tieneAcceso(AccesoRecC::Borrar);
    d.editarProcesada = ctx_.usuario.tieneAcceso(AccesoRecC::EditarProcesada);
    d.liga = ctx_.usuario.tieneAcceso(AccesoRecC::Liga);
    d.revisada = ctx_.usuario.tieneAcceso(AccesoRecC::Revisada);
    d.administrador = ctx_.usuario.EsAdministrador();
    navigator_->setButtonEnabled(Navigator::Insert, d.agregar);
    acPendientes_->setVisible(d.administrador);
    // An empty window keeps the enabling it had.
    if (doc_.recNo() < 0 && !doc_.isEditing()) return;
    // The result is kept in hab_ for the rest of the window, beyond the widget states set below.
    hab_ = habilitacionRecC(doc_.flag(L("Procesada")), d);
    btContado_->setEnabled(hab_.contado);
    btCredito_->setEnabled(hab_.credito);
    btPagos_->setEnabled(hab_.pagos);
    navigator_->setButtonEnabled(Navigator::Delete, hab_.borrar);
    // Labels are skipped, and unnamed widgets keep their state. Referencia and Concepto follow
    // their own flag and Liga follows its flag; every other named field follows the header flag.
    for (QWidget* w : header_->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w)) continue;
        const QString n = w->objectName();
        if (n == QLatin1String("edReferencia") || n == QLatin1String("edConcepto"))
            w->setEnabled(hab_.referenciaConcepto);
        else if (n == QLatin1String("cbLiga"))
            w->setEnabled(hab_.liga);
        else if (!n.isEmpty())
            w->setEnabled(hab_.encabezado);
    }
    // Company and office are chosen only while the reception is new.
    const bool insertando = doc_.state() == Dataset::State::Insert;
    // This runs after the loop, so it overrides the header flag for these two combos.
    cbCia_->setEnabled(insertando);
    cbOficina_->setEnabled(insertando);
    // Also set after the loop, so the Revisada right wins over the header flag.
    ckRevisada_->setEnabled(hab_.revisada);
    for (QWidget* w : memos_)
        w->setEnabled(hab_.encabezado);
    gridLineas_->navigator()->setEnabled(hab_.lineas);
    for (DatasetGrid* g : grids_)
        muestraAltas(g, hab_.altasDistribucion, hab_.altasDistribucion);
    // The fourth distribution grid's amount columns become editable only with montosDistribucion,
    // replacing the read-only defaults from columnasNivel. A name the grid lacks is skipped by the
    // null test.
    DatasetTableModel* m = grids_[3]->model();
    for (const char* c : {"Monto", "Dolares", "TipoCambio", "Comentario", "Num"})
        if (DatasetTableModel::Columna* columna = m->columna(L(c))) columna->soloLectura = !hab_.montosDistribucion;
    if (linea_) linea_->setSoloLectura(!hab_.lineas);
}

// ------------------------------------------------------------------ supplier, work, contract

QString TfmRecCDet::rellenaProveedor(const QString& clave) const {
    // The key is normalized to digits and zero-padded to ProveedorDigitos, with a width of at
    // least 1. For example, with 5 digits, " 042 " becomes "00042", and text that is not a number
    // parses to 0, giving "00000".
    return QString::number(clave.trimmed().toLongLong())
        .rightJustified(std::max(1, ctx_.parametros.ProveedorDigitos), QLatin1Char('0'));
}

void TfmRecCDet::limpiaProveedor() {
    // Resets the fields that come from the supplier to placeholder values.
    doc_.setValue(L("ProveedorNombre"), L("NA"));
    doc_.setValue(L("TipoDocumento"), L("NA"));
    doc_.setValue(L("Moneda"), L("PESOS"));
    doc_.setValue(L("Plazo"), 0);
}

// The column positions follow sqlProveedor: Empresa, Plazo, TipoDocumento, TipoProveedor. Activo
// is not read here. Only an EXTRANJERO supplier changes the currency, to DOLARES; any other keeps
// the current currency.
void TfmRecCDet::tomaProveedor(const QSqlQuery& q) {
    doc_.setValue(L("ProveedorNombre"), q.value(0));
    doc_.setValue(L("Plazo"), q.value(1).toInt());
    doc_.setValue(L("TipoDocumento"), q.value(2));
    if (q.value(3).toString().trimmed() == QLatin1String("EXTRANJERO")) doc_.setValue(L("Moneda"), L("DOLARES"));
}

void TfmRecCDet::seleccionaProveedor() {
    // A processed reception keeps its supplier, and a cancelled selection changes nothing.
    if (doc_.flag(L("Procesada"))) return;
    if (eligeProveedor(QStringLiteral("Selecciona Proveedor (Activos)")).isEmpty()) return;
    // The widgets are refreshed with the picked key before aplicaProveedor runs.
    binder_->refresh();
    aplicaProveedor(false);
    if (cbLiga_->isEnabled())
        cbLiga_->setFocus();
    else if (auto* f = header_->findChild<CampoFecha*>(QStringLiteral("deFecha")))
        f->setFocus();
}

void TfmRecCDet::seleccionaObra() {
    if (doc_.flag(L("Procesada"))) return;
    const QString liga = cbLiga_->currentText();
    // With OBRA, works are added in the lower Obras grid after the header is saved, so this only
    // tells the user.
    if (liga == QLatin1String("OBRA")) {
        ctx_.ui.message(
            L("Grabar Encabezado y Seleccionar en Sección Inferior de Obras Asociadas a Recepción"));
        return;
    }
    if (liga != QLatin1String("CONTRATO")) return;
    QString proveedor;
    const QVariantMap s = eligeContrato(&proveedor);
    if (s.isEmpty()) return;
    // The contract sets Contrato and takes Area from the contract's TipoObra; then the supplier is
    // taken from the contract.
    doc_.setValue(L("Contrato"), s.value(L("Contrato")));
    doc_.setValue(L("Area"), s.value(L("TipoObra")));
    tomaProveedorDeContrato(proveedor, s);
}

// ------------------------------------------------------------------ lines

DialogoLinea* TfmRecCDet::creaLinea() {
    // The line dialog works on the same header and lines datasets as this window.
    return new TfmRecCProd(ctx_, doc_, lineas_, this);
}

TfmRecCProd* TfmRecCDet::ventanaLinea() const {
    // The cast assumes linea_ was produced by creaLinea.
    return static_cast<TfmRecCProd*>(linea_);
}

TfmRecCProd* TfmRecCDet::agregaLinea() {
    return static_cast<TfmRecCProd*>(agregaLineaBase(def_.noGrabada));
}

TfmRecCProd* TfmRecCDet::abreLinea() {
    return static_cast<TfmRecCProd*>(abreLineaBase(L("La Recepción aún no está grabada...")));
}

// ------------------------------------------------------------------ distribution

bool TfmRecCDet::insertaNivel(int n) {
    // Guards, in order: no insertion already in progress, and a shown reception that is not
    // processed. Level 1 needs a current work; deeper levels need their upper account, which
    // faltaCuentaSuperior reports when it is missing.
    if (enInsercion()) return false;
    if (clave().Cia.isEmpty() || doc_.flag(L("Procesada"))) return false;
    if (n == 1 && obras_.recNo() < 0) return false;
    if (n >= 1 && faltaCuentaSuperior(ctx_.ui, n - 1, cuentas_, subCuentas_)) return false;
    // Pending header edits are saved first so the new detail row hangs from a stored header; if
    // the save fails, nothing is inserted.
    if (doc_.isEditing() && !graba()) return false;
    QVariantMap s;
    if (n == 0) {
        // The work selector is filtered by the reception's office, area and ACTIVA status, and,
        // when the reception is linked to a contract, by that contract.
        TfmSelecObra p(ctx_, this);
        p.setOficina(doc_.text(L("Oficina")));
        p.setTipoObra(doc_.text(L("Area")));
        p.setEstatus(L("ACTIVA"));
        if (doc_.text(L("Liga")) == QLatin1String("CONTRATO")) p.setContrato(doc_.text(L("Contrato")));
        if (!ejecuta(p)) return false;
        s = p.seleccion();
    } else if (!eligeCuenta(n - 1, obras_.text(L("Obra")), cuentas_, subCuentas_, &s)) {
        return false;
    }
    // An empty selection means the user chose nothing, so no row is inserted.
    if (s.isEmpty()) return false;
    return insertaRenglon(nivel(n), [&](Dataset& ds) {
        if (n == 0) {
            ds.setValue(L("Obra"), s.value(L("Obra")));
            ds.setValue(L("ObraNombre"), s.value(L("Nombre")));
        } else {
            llenaCuenta(ds, n - 1, s, cuentas_, subCuentas_);
        }
    });
}

bool TfmRecCDet::ramaCompleta() const {
    // True only when the header has data and each of the four levels has a current row.
    return !doc_.isEmpty() && obras_.recNo() >= 0 && cuentas_.recNo() >= 0 && subCuentas_.recNo() >= 0 &&
           subSubCuentas_.recNo() >= 0;
}

// ------------------------------------------------------------------ processing

void TfmRecCDet::procesa(FormaProceso forma) {
    const bool aContado = forma == FormaProceso::Contado;
    // The right checked depends on the chosen form, Contado or Credito.
    if (!VerificaAcceso(ctx_.usuario, aContado ? AccesoRecC::Contado : AccesoRecC::Credito, ctx_.ui)) return;
    // Nothing without one complete branch of the distribution under the rows shown.
    if (!ramaCompleta()) return;
    if (editando()) return;
    const ClaveRecepcion k = clave();
    if (doc_.text(L("Factura")).trimmed().isEmpty()) {
        ctx_.ui.beep();
        ctx_.ui.message(L("Falta Alimentar el Número de Factura del Proveedor. No Factible..."));
        return;
    }
    QString formaProveedor;
    try {
        QSqlQuery q = ctx_.db.exec(L("SELECT FormaPago FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                                   {k.Oficina, doc_.text(L("Proveedor"))});
        // A supplier missing from its office stops the processing, and so does a database error
        // while reading it.
        if (!q.next()) {
            ctx_.ui.beep();
            ctx_.ui.message(L("La Clave del Proveedor No Existe..."));
            return;
        }
        formaProveedor = q.value(0).toString().trimmed();
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return;
    }
    // The callback captures the key and the supplier's form by value. ProcesaRecepcionPidiendoPago
    // receives it and gets false back when the user cancels the payment dialog.
    const auto pide = [this, k, formaProveedor](DatosContado* d) {
        QStringList bancos;
        try {
            bancos = ctx_.db.column(L("SELECT Banco FROM KRVBanco ORDER BY Banco"));
        } catch (const DbError& e) {
            // A failed bank read is reported, but the dialog still opens with an empty bank list.
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        }
        TfmRecC3 dlg(ctx_.ui, bancos, this);
        Money total;
        try {
            total = Money::fromVariant(
                ctx_.db.scalar(L("SELECT Total FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                               {k.Cia, k.Oficina, k.NumRec}));
        } catch (const DbError&) {
            // If the stored total cannot be read, the total of the header in memory is shown
            // instead.
            total = doc_.money(L("Total"));
        }
        dlg.setTotal(total);
        dlg.setFecha(ctx_.reloj.ahora().date());
        // Only these three forms are preselected; any other supplier form leaves the dialog on the
        // blank item.
        if (formaProveedor == QLatin1String("Transferencia") || formaProveedor == QLatin1String("Cheque") ||
            formaProveedor == QLatin1String("Efectivo"))
            dlg.setFormaPago(formaProveedor);
        if (!ejecuta(dlg)) return false;
        *d = dlg.datos();
        return true;
    };
    ProcesaRecepcionPidiendoPago(ctx_, k, forma, pide);
    // The reception is re-read and re-located in the list whatever the processing did, so the
    // status and enabling shown come from the stored record.
    relee();
    marco_->localizaEnLista();
}

void TfmRecCDet::cancelaRecepcion() {
    // The cancellation is handed to cancelaConMotivo together with the Cancelar right; the motive
    // entered there is passed on to CancelaRecepcion with the current key.
    cancelaConMotivo(AccesoRecC::Cancelar, L("No Pagada"), L("No Factible Cancelar Recepción..."),
                     [this](const QString& motivo) { return CancelaRecepcion(ctx_, clave(), motivo); });
}

void TfmRecCDet::borraRecepcion() {
    if (clave().Cia.isEmpty()) return;
    // A reception still being inserted is simply discarded, with no right or status check.
    if (doc_.state() == Dataset::State::Insert) {
        ed_.cancela();
        return;
    }
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Borrar, ctx_.ui)) return;
    const QString estatus = doc_.text(L("Estatus"));
    // Only Pendiente or Cancelada receptions can be deleted; any other status must be cancelled
    // first.
    if (estatus != QLatin1String("Pendiente") && estatus != QLatin1String("Cancelada")) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Borrar Recepción. Primero Cancele..."));
        return;
    }
    if (editando()) return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar Recepción ?"), L("Recepciones"))) return;
    if (EliminaRecC(ctx_, doc_)) {
        // The change to KRVRecC is announced through ctx_.avisos before the window closes.
        ctx_.avisos.anuncia({L("KRVRecC")});
        marco_->cierraSinPreguntar();
    }
}

void TfmRecCDet::pagos() {
    // Payments need a shown reception and no edit pending.
    if (clave().Cia.isEmpty()) return;
    if (editando()) return;
    TfmRecCPagos p(ctx_, clave(), this);
    ejecuta(p);
    // The payments change the reception's paid amount, balance and status.
    relee();
}

void TfmRecCDet::disponibleContrato() {
    if (clave().Cia.isEmpty()) return;
    const QString contrato = doc_.text(L("Contrato")).trimmed();
    // The contract is required; a blank one beeps and stops here.
    if (contrato.isEmpty()) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Existe Contrato Asignado. Verificar..."));
        return;
    }
    // The contract's analysis, computed as the contract's own rules compute it.
    TfmRecCC d(ctx_, {doc_.text(L("Cia")), doc_.text(L("Oficina")), contrato}, this);
    // The analysis dialog is run only when it found the contract.
    if (d.encontrado()) ejecuta(d);
}

void TfmRecCDet::reportesEspeciales() {
    // Needs the Reportes right and a shown reception.
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Reportes, ctx_.ui) || clave().Cia.isEmpty()) return;
    // The reports read what is stored.
    if (doc_.isEditing() && !graba()) return;
    try {
        // Opens the reception detail reports of the purchasing module, with data sources built for
        // the current key. A database error is reported instead of opening them.
        abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::DetalleRecepcion,
                     QStringLiteral("Table taRecD,taRecC"), fuentesReporteRecepcion(ctx_.db, clave()));
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
}

} // namespace krv3
