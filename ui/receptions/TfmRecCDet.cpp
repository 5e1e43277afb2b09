#include "ui/receptions/TfmRecCDet.h"

#include "ui/contracts/TfmRecCC.h"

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
#include "ui/contracts/TfmSelecContrato.h"
#include "ui/payments/TfmRecCPagos.h"
#include "ui/receptions/TfmRecC3.h"
#include "ui/receptions/TfmRecCProd.h"
#include "ui/reports/AbreReportes.h"
#include "ui/session/TfmSeleccion.h"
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

QString L(const char* s) {
    return QString::fromUtf8(s);
}

using Col = DatasetTableModel::Columna;
using Tipo = DatasetTableModel::Tipo;

Col col(const char* campo, const char* titulo = "", Tipo tipo = Tipo::Texto, bool soloLectura = true) {
    Col c;
    c.campo = L(campo);
    c.titulo = L(titulo);
    c.tipo = tipo;
    c.soloLectura = soloLectura;
    return c;
}

using Getter = std::function<QVariant(const QString&)>;

// What a line is worth, from the row's own fields, as the line rules compute it.
CalculoLineaRec calculoLinea(const Getter& v) {
    DatosLineaRec d;
    d.cantidad = v(L("Cantidad")).toDouble();
    d.costo = Money::fromVariant(v(L("Costo")));
    d.porcDesc = v(L("PorcDesc")).toDouble();
    d.porcDesc2 = v(L("PorcDesc2")).toDouble();
    d.porcIva = v(L("PorcIva")).toDouble();
    d.retencionIvaPorc = v(L("RetencionIvaPorc")).toDouble();
    d.retencionISRPorc = v(L("RetencionISRPorc")).toDouble();
    d.retencionFG = Money::fromVariant(v(L("RetencionFG")));
    d.amortizadoFG = Money::fromVariant(v(L("AmortizadoFG")));
    return CalculaLineaRec(d);
}

Col calc(const char* campo, const char* titulo, Money CalculoLineaRec::*miembro) {
    Col c = col(campo, titulo, Tipo::Monto);
    c.calculo = [miembro](const Getter& v) { return (calculoLinea(v).*miembro).toDouble(); };
    return c;
}

std::vector<Col> columnasLineas() {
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
    std::vector<Col> c = {col("Cuenta")};
    if (n >= 2) c.push_back(col("SubCuenta"));
    if (n >= 3) {
        c.push_back(col("SubSubCuenta"));
        c.push_back(col("Num", "", Tipo::Numero, false));
    }
    c.push_back(col("Nombre"));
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
    static const QStringList k = {QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("NumRec")};
    return k;
}

} // namespace

TfmRecCDet::TfmRecCDet(AppContext& ctx, ListCursor* lista, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), recepciones_(ctx, L("KRVRecC")), lineas_(ctx, L("KRVRecD")),
      obras_(ctx, L("KRVRecObra")), cuentas_(ctx, L("KRVRecCuenta")), subCuentas_(ctx, L("KRVRecSubCuenta")),
      subSubCuentas_(ctx, L("KRVRecSubSubCuenta")), ed_(ctx, recepciones_, QStringLiteral("Recepciones")) {
    setObjectName(QStringLiteral("TfmRecCDet"));
    setWindowTitle(QStringLiteral("Detalle de Recepción de O.C."));
    const QStringList& k = claveRec();
    lineas_.setMaster(&recepciones_, k);
    obras_.setMaster(&recepciones_, k);
    cuentas_.setMaster(&obras_, k + QStringList{L("Obra")});
    subCuentas_.setMaster(&cuentas_, k + QStringList{L("Obra"), L("Cuenta")});
    subSubCuentas_.setMaster(&subCuentas_, k + QStringList{L("Obra"), L("Cuenta"), L("SubCuenta")});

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
    tabs_->addTab(construyeLineas(), QStringLiteral("Productos"));
    auto* obrasPage = new QWidget(tabs_);
    auto* ol = new QVBoxLayout(obrasPage);
    auto* montoObras = named(new QLabel(obrasPage), QStringLiteral("lbMontoObras"), QStringLiteral("Monto Obras"));
    loaders_.push_back([this, montoObras] {
        const bool hay = recepciones_.recNo() >= 0 || recepciones_.isEditing();
        montoObras->setText(hay ? QStringLiteral("Monto Obras: ") +
                                      Formato::importe(recepciones_.money(L("MontoCuentas")), 2) + L(" PESOS")
                                : QString());
    });
    ol->addWidget(montoObras);
    ol->addWidget(construyeNivel(0), 1);
    tabs_->addTab(obrasPage, QStringLiteral("Obras"));
    auto* cuentasPage = new QWidget(tabs_);
    auto* cl = new QVBoxLayout(cuentasPage);
    tabsCuentas_ = named(new QTabWidget(cuentasPage), QStringLiteral("pcCuentas"), QStringLiteral("Cuentas de Obra"));
    tabsCuentas_->addTab(construyeNivel(1), QStringLiteral("Cuenta"));
    tabsCuentas_->addTab(construyeNivel(2), QStringLiteral("Sub-Cuenta"));
    tabsCuentas_->addTab(construyeNivel(3), QStringLiteral("SubSub-Cuenta"));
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

    ed_.agregaDataset(lineas_);
    for (int n = 0; n < 4; ++n) {
        ed_.agregaDataset(nivel(n));
        ed_.setGrabacion(nivel(n), [this, n](QString*) { return grabaNivel(n); });
    }
    ed_.setGrabacion(recepciones_, [this](QString* campo) { return grabaEncabezado(campo); });
    ed_.setPreguntaBorrar([] { return L("¿ Desea Borrar Recepción ?"); });
    ed_.setAlCambiar([this] { refresca(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    marco_->setCursor(lista, claveRec(), [this] {
        ListCursor* l = marco_->cursor();
        ClaveRecepcion r{l->value(L("Cia")).toString(), l->value(L("Oficina")).toString(),
                         l->value(L("NumRec")).toInt()};
        if (!muestra(r)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Existe Recepción: ") + r.texto());
            marco_->cierraSinPreguntar();
        }
    });
    marco_->setAccion(Navigator::Insert, [this] { nueva(); });
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->setAccion(Navigator::Delete, [this] { borraRecepcion(); });
    marco_->setPrimerCampo(edProveedor_);
    marco_->conecta(navigator_, true);
    connect(btContado_, &QPushButton::clicked, this, [this] { procesa(FormaProceso::Contado); });
    connect(btCredito_, &QPushButton::clicked, this, [this] { procesa(FormaProceso::Credito); });
    connect(btPagos_, &QPushButton::clicked, this, [this] { pagos(); });
    tabs_->setCurrentIndex(TabProductos);
    tabsCuentas_->setCurrentIndex(0);
    refresca();
    resize(1100, 780);
}

TfmRecCDet::~TfmRecCDet() {
    delete linea_;
}

Dataset& TfmRecCDet::nivel(int n) {
    switch (n) {
    case 0:
        return obras_;
    case 1:
        return cuentas_;
    case 2:
        return subCuentas_;
    default:
        return subSubCuentas_;
    }
}

ClaveRecepcion TfmRecCDet::clave() const {
    if (recepciones_.recNo() < 0 && !recepciones_.isEditing()) return {};
    return {recepciones_.text(L("Cia")), recepciones_.text(L("Oficina")), recepciones_.value(L("NumRec")).toInt()};
}

bool TfmRecCDet::ejecuta(QDialog& d) {
    return ejecuta_ ? ejecuta_(d) : d.exec() == QDialog::Accepted;
}

void TfmRecCDet::construyeEncabezado(QWidget* parent) {
    binder_ = new FieldBinder(recepciones_, this);
    binder_->setUi(&ctx_.ui);
    auto* outer = new QHBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    header_ = new QGroupBox(QStringLiteral("Recepción de Factura de Proveedor"), parent);
    auto* grid = new QGridLayout(header_);
    grid->setVerticalSpacing(2);
    int row = 0, colPos = 0;
    const auto add = [&](const QString& caption, QWidget* w, int span = 1) {
        if (colPos + 1 + span > 9) {
            colPos = 0;
            ++row;
        }
        grid->addWidget(new QLabel(caption, header_), row, colPos);
        grid->addWidget(w, row, colPos + 1, 1, span);
        colPos += 1 + span;
    };
    const auto edit = [&](const char* name, const char* caption, const char* field, bool soloLectura = false) {
        auto* e = named(new QLineEdit(header_), QLatin1String(name), L(caption));
        binder_->bind(e, QLatin1String(field));
        e->setReadOnly(soloLectura);
        add(L(caption), e);
        return e;
    };
    const auto entero = [&](const char* name, const char* caption, const char* field, int maximo) {
        auto* e = named(new QSpinBox(header_), QLatin1String(name), L(caption));
        e->setRange(0, maximo);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        binder_->bind(e, QLatin1String(field));
        add(L(caption), e);
        return e;
    };
    const auto numero = [&](const char* name, const char* caption, const char* field, ReglaNumero regla) {
        auto* e = named(new CampoNumero(regla, header_), QLatin1String(name), L(caption));
        binder_->bind(e, QLatin1String(field));
        add(L(caption), e);
        return e;
    };
    const auto combo = [&](const char* name, const char* caption, const char* field, const QStringList& items) {
        auto* c = named(new QComboBox(header_), QLatin1String(name), L(caption));
        c->addItems(items);
        const QString campo = QLatin1String(field);
        // A stored value the list lacks is still shown, as itself.
        loaders_.push_back([this, c, campo] {
            const QString v = recepciones_.text(campo);
            if (!v.isEmpty() && c->findText(v) < 0) {
                const QSignalBlocker b(c);
                c->addItem(v);
            }
        });
        binder_->bind(c, campo);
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
    const auto fecha = [&](const char* name, const char* caption, const char* field) {
        auto* f = named(new CampoFecha(header_), QLatin1String(name), L(caption));
        binder_->bind(f, QLatin1String(field));
        add(L(caption), f);
        return f;
    };
    fecha("deFecha", "Fecha Rec.", "Fecha");
    edProveedor_ = edit("edProveedor", "Proveedor", "Proveedor");
    auto* btProv = named(new QToolButton(header_), QStringLiteral("sbSeleccionaProveedor"),
                         QStringLiteral("Selección de Proveedor"));
    btProv->setText(QStringLiteral("..."));
    btProv->setToolTip(QStringLiteral("Selección de Proveedor"));
    grid->addWidget(btProv, row, colPos++);
    auto* nombre = named(new QLineEdit(header_), QStringLiteral("edProveedorNombre"), QStringLiteral("Nombre"));
    binder_->bind(nombre, QStringLiteral("ProveedorNombre"));
    nombre->setReadOnly(true);
    add(QStringLiteral("Nombre"), nombre, 3);
    edit("edFactura", "Factura", "Factura");
    numero("edParidad", "T.Cambio", "Paridad", ReglaNumero::importe());
    combo("cbMoneda", "Moneda", "Moneda", {L("PESOS"), L("DOLARES"), L("EUROS")});
    edit("edNumRec", "# Recep.", "NumRec", true);
    cbCia_ = combo("cbCia", "Cía.", "Cia", lista(L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    cbOficina_ = combo("cbOficina", "Oficina", "Oficina", lista(L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    fecha("deFacturaFecha", "Fecha Factura", "FacturaFecha");
    cbLiga_ = combo("cbLiga", "Liga", "Liga", {L("OBRA"), L("CONTRATO")});
    edit("edContrato", "Contrato", "Contrato", true);
    auto* btObra = named(new QToolButton(header_), QStringLiteral("btSelecObra"),
                         QStringLiteral("Selecciona Obra o Contrato"));
    btObra->setText(QStringLiteral("..."));
    btObra->setToolTip(QStringLiteral("Selecciona Obra o Contrato"));
    grid->addWidget(btObra, row, colPos++);
    edit("edCondiciones", "Condiciones de Pago", "Condiciones");
    edit("edViaEmbarque", "Vía de Embarque", "ViaEmbarque");
    entero("edPlazo", "Días", "Plazo", 9999);
    edit("edNumOC", "# O.C.", "NumOC", true);
    combo("cbTipoRecepcion", "Tipo de Recepción", "TipoRecepcion",
          lista(L("SELECT Nombre FROM KRVRecTipo ORDER BY Nombre")));
    edit("edReferencia", "Referencia", "Referencia");
    combo("cbArea", "Area", "Area", lista(L("SELECT Nombre FROM KRVArea ORDER BY Nombre")));
    cbTipoCompra_ = combo("cbTipoCompra", "Tipo de Compra", "TipoCompra", {});
    edit("edConcepto", "Concepto", "Concepto");
    entero("edContraRecibo", "# C.Recibo", "ContraRecibo", 999999999);
    cbComprador_ = combo("cbComprador", "Comprador", "Comprador", {});
    cbComprador_->setMaxVisibleItems(15);
    combo("cbTipoDocumento", "Tipo de Documento", "TipoDocumento",
          lista(L("SELECT Nombre FROM KRVProveedorTipoDoc ORDER BY Nombre")));
    edit("edRetencionFG", "Retenido F.G.", "RetencionFG", true);
    edit("edAmortizadoFG", "Amortizado F.G.", "AmortizadoFG", true);
    edit("edObra", "Obra", "Obra", true);
    // The buyers of the chosen office and the purchase types of the chosen area, read again only
    // when the office or the area changed; the stored value is kept even when the list lacks it.
    const auto recarga = [this, lista](QComboBox* c, const QString& sql, const QString& filtro, const QString& campo) {
        const QString valor = recepciones_.text(campo);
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
                recepciones_.text(L("Oficina")), L("Comprador"));
        recarga(cbTipoCompra_, L("SELECT Nombre FROM KRVAreaTipoCompra WHERE Area = ? ORDER BY Nombre"),
                recepciones_.text(L("Area")), L("TipoCompra"));
    });
    connect(edProveedor_, &QLineEdit::textEdited, this, [this] { aplicaProveedor(false); });
    connect(edProveedor_, &QLineEdit::editingFinished, this, [this] { aplicaProveedor(true); });
    connect(btProv, &QToolButton::clicked, this, [this] { seleccionaProveedor(); });
    connect(btObra, &QToolButton::clicked, this, [this] { seleccionaObra(); });
    for (int c = 1; c < 9; c += 2)
        grid->setColumnStretch(c, 1);
    EnterAvanza::instala(header_);

    auto* derecha = new QVBoxLayout;
    auto* estatus = new QGroupBox(QStringLiteral("Estatus"), parent);
    auto* el = new QHBoxLayout(estatus);
    auto* tipo = named(new QLabel(estatus), QStringLiteral("lbTipo"), QStringLiteral("Tipo"));
    binder_->bindLabel(tipo, QStringLiteral("Tipo"));
    auto* procesada = named(new QCheckBox(QStringLiteral("Procesada"), estatus), QStringLiteral("ckProcesada"),
                            QStringLiteral("Procesada"));
    procesada->setEnabled(false);
    loaders_.push_back([this, procesada] { procesada->setChecked(recepciones_.flag(L("Procesada"))); });
    auto* est = named(new QLabel(estatus), QStringLiteral("lbEstatus"), QStringLiteral("Estatus"));
    binder_->bindLabel(est, QStringLiteral("Estatus"));
    auto* revisada = named(new QCheckBox(QStringLiteral("Revisada"), estatus), QStringLiteral("ckRevisada"),
                           QStringLiteral("Revisada"));
    binder_->bind(revisada, QStringLiteral("Revisada"));
    ckRevisada_ = revisada;
    el->addWidget(tipo);
    el->addWidget(procesada);
    el->addWidget(est);
    el->addWidget(revisada);
    derecha->addWidget(estatus);

    auto* comentario = named(new QPlainTextEdit(parent), QStringLiteral("mmComentario"), QStringLiteral("Comentario"));
    comentario->setMaximumHeight(56);
    binder_->bind(comentario, QStringLiteral("Comentario"));
    memos_.push_back(comentario);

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
                  {"Fecha Proc.", "ProcesadaFecha", "ProcesadaHora"},
                  {"Sustituye # Recep", "NumRecSustituye", ""}};
    int r = 0;
    for (const auto& s : sellos) {
        auto* v = named(new QLabel(registro), QStringLiteral("lb") + QLatin1String(s.field), L(s.caption));
        const QString field = QLatin1String(s.field), hora = QLatin1String(s.hora);
        loaders_.push_back([this, v, field, hora] {
            const QVariant x = recepciones_.value(field);
            QString t = x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                        : x.toString();
            if (!hora.isEmpty() && !recepciones_.text(hora).isEmpty())
                t += QLatin1Char(' ') + recepciones_.time(hora).toString(QStringLiteral("HH:mm"));
            v->setText(recepciones_.recNo() >= 0 || recepciones_.isEditing() ? t : QString());
        });
        rl->addWidget(new QLabel(L(s.caption), registro), r / 2, (r % 2) * 2);
        rl->addWidget(v, r / 2, (r % 2) * 2 + 1);
        ++r;
    }

    // The totals strip: Partidas, SubTotal + Iva - Ret.I.S.R. - Ret.I.V.A. = Total, in the currency.
    auto* totales = new QGroupBox(QStringLiteral("Totales"), parent);
    auto* tl = new QHBoxLayout(totales);
    auto* partidas = named(new QLabel(totales), QStringLiteral("lbPartidas"), QStringLiteral("Partidas"));
    loaders_.push_back([this, partidas] { partidas->setText(QString::number(lineas_.recordCount())); });
    tl->addWidget(new QLabel(QStringLiteral("Partidas"), totales));
    tl->addWidget(partidas);
    const struct {
        const char* caption;
        const char* field;
    } sumas[] = {{"SubTotal", "SubTotal"},
                 {"+ Iva", "Iva"},
                 {"- Ret.I.S.R.", "RetencionISR"},
                 {"- Ret.I.V.A.", "RetencionIVA"},
                 {"= Total", "Total"}};
    for (const auto& s : sumas) {
        tl->addWidget(new QLabel(L(s.caption), totales));
        auto* v = named(new QLabel(totales), QStringLiteral("lbA") + QLatin1String(s.field), L(s.caption));
        v->setAlignment(Qt::AlignRight);
        tl->addWidget(v);
        const QString field = QLatin1String(s.field);
        loaders_.push_back([this, v, field] {
            v->setText(recepciones_.recNo() >= 0 || recepciones_.isEditing()
                           ? Formato::importe(recepciones_.money(field), 2)
                           : QString());
        });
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

QWidget* TfmRecCDet::construyeLineas() {
    auto* page = new QWidget(this);
    auto* l = new QHBoxLayout(page);
    gridLineas_ = new DatasetGrid(lineas_, ctx_, Navigator::Insert | Navigator::Delete, page);
    gridLineas_->setObjectName(QStringLiteral("grRecD"));
    gridLineas_->view()->setObjectName(QStringLiteral("grRecDView"));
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

QWidget* TfmRecCDet::construyeNivel(int n) {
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
    static const char* const names[] = {"grRecObra", "grRecCuenta", "grRecSubCuenta", "grRecSubSubCuenta"};
    g->setObjectName(QLatin1String(names[n]));
    g->view()->setObjectName(QLatin1String(names[n]) + QStringLiteral("View"));
    g->model()->setColumnas(columnasNivel(n));
    g->setMensajeError(QStringLiteral("Error al Grabar Cuenta de Recepción"));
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
    // A sub-sub-account row stored by leaving it has rolled the amounts up.
    if (n == 3) connect(g, &DatasetGrid::grabado, this, [this] { releeRecepcion(); });
    return page;
}

bool TfmRecCDet::muestra(const ClaveRecepcion& rec) {
    if (!ed_.preguntaGraba()) return true;
    try {
        recepciones_.open(QStringLiteral("Cia = ? AND Oficina = ? AND NumRec = ?"), {rec.Cia, rec.Oficina, rec.NumRec});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
    if (recepciones_.isEmpty()) return false;
    abreDetalles();
    refresca();
    return true;
}

void TfmRecCDet::abreDetalles() {
    try {
        lineas_.open(QString(), {}, {L("Orden")});
        obras_.open(QString(), {}, {L("Obra")});
        cuentas_.open(QString(), {}, {L("Cuenta")});
        subCuentas_.open(QString(), {}, {L("SubCuenta")});
        subSubCuentas_.open(QString(), {}, {L("SubSubCuenta"), L("Num")});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    gridLineas_->aplicaColumnas();
    gridLineas_->view()->setColumnWidth(1, 250);
    for (DatasetGrid* g : grids_)
        g->aplicaColumnas();
}

void TfmRecCDet::releeRecepcion() {
    // The roll-ups rewrote the header and the upper levels: read them again, keeping the rows.
    const ClaveRecepcion k = clave();
    if (k.Cia.isEmpty() || recepciones_.isEditing() || lineas_.isEditing()) {
        refresca();
        return;
    }
    for (int n = 0; n < 4; ++n)
        if (nivel(n).isEditing()) {
            refresca();
            return;
        }
    const QStringList campos[5] = {{L("Obra")},
                                   {L("Cuenta")},
                                   {L("Cuenta"), L("SubCuenta")},
                                   {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("Num")},
                                   {L("Orden")}};
    QVariantList posiciones[5];
    for (int n = 0; n < 5; ++n) {
        Dataset& ds = n < 4 ? nivel(n) : lineas_;
        if (ds.recNo() < 0) continue;
        for (const QString& c : campos[n])
            posiciones[n] << ds.value(c);
    }
    try {
        recepciones_.open(QStringLiteral("Cia = ? AND Oficina = ? AND NumRec = ?"), {k.Cia, k.Oficina, k.NumRec});
        abreDetalles();
        if (!posiciones[4].isEmpty()) lineas_.locate(campos[4], posiciones[4]);
        for (int n = 0; n < 4; ++n)
            if (!posiciones[n].isEmpty()) nivel(n).locate(campos[n], posiciones[n]);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresca();
}

bool TfmRecCDet::nueva() {
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Agregar, ctx_.ui)) return false;
    if (!ed_.nuevo()) return false;
    // The user's own company and office when the user has both.
    if (!ctx_.usuario.Cia.isEmpty() && !ctx_.usuario.Oficina.isEmpty()) {
        recepciones_.setValue(L("Cia"), ctx_.usuario.Cia);
        recepciones_.setValue(L("Oficina"), ctx_.usuario.Oficina);
    }
    abreDetalles();
    refresca();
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
    if (!ed_.preguntaGraba()) return false;
    const ClaveRecepcion r = CreaRecepcionDeOrden(ctx_, oc);
    if (r.Cia.isEmpty()) return false;
    if (!muestra(r)) return false;
    marco_->localizaEnLista();
    return true;
}

bool TfmRecCDet::graba() {
    if (!recepciones_.isEditing()) return true;
    if (!binder_->valida(ctx_.ui)) return false;
    QString campo;
    if (!grabaEncabezado(&campo)) {
        if (QWidget* control = binder_->control(campo)) control->setFocus();
        return false;
    }
    refresca();
    return true;
}

bool TfmRecCDet::grabaEncabezado(QString* campo) {
    const bool nueva = recepciones_.state() == Dataset::State::Insert;
    // Storing the header must not read the lines and the distribution again.
    lineas_.setMaster(nullptr, {});
    obras_.setMaster(nullptr, {});
    const bool grabada = grabaRegistro(recepciones_, ctx_, QStringLiteral("Error al Grabar Recepción"), campo);
    lineas_.setMaster(&recepciones_, claveRec());
    obras_.setMaster(&recepciones_, claveRec());
    if (!grabada) return false;
    if (nueva) {
        const ClaveRecepcion k = clave();
        recepciones_.open(QStringLiteral("Cia = ? AND Oficina = ? AND NumRec = ?"), {k.Cia, k.Oficina, k.NumRec});
        abreDetalles();
    }
    ctx_.avisos.anuncia({recepciones_.table().name});
    marco_->localizaEnLista();
    return true;
}

void TfmRecCDet::mueve(Navigator::Button b) {
    marco_->mueve(Navigator::paso(b));
}

void TfmRecCDet::refresca() {
    // The look-up lists follow the office and the area first, so the binder finds their values.
    for (auto& f : loaders_)
        f();
    binder_->refresh();
    const QString obra = obras_.text(L("Obra")) + L(" ") + obras_.text(L("ObraNombre"));
    const QString cuenta = cuentas_.text(L("Cuenta")) + L(" ") + cuentas_.text(L("Nombre"));
    const QString sub = subCuentas_.text(L("SubCuenta")) + L(" ") + subCuentas_.text(L("Nombre"));
    lbNombres_[0]->setText(QStringLiteral("Obra: ") + obra);
    lbNombres_[1]->setText(QStringLiteral("Obra: ") + obra + QStringLiteral("   Cuenta: ") + cuenta);
    lbNombres_[2]->setText(QStringLiteral("Obra: ") + obra + QStringLiteral("   Cuenta: ") + cuenta +
                           QStringLiteral("   SubCuenta: ") + sub);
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
    if (recepciones_.recNo() < 0 && !recepciones_.isEditing()) return;
    hab_ = habilitacionRecC(recepciones_.flag(L("Procesada")), d);
    btContado_->setEnabled(hab_.contado);
    btCredito_->setEnabled(hab_.credito);
    btPagos_->setEnabled(hab_.pagos);
    navigator_->setButtonEnabled(Navigator::Delete, hab_.borrar);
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
    const bool insertando = recepciones_.state() == Dataset::State::Insert;
    cbCia_->setEnabled(insertando);
    cbOficina_->setEnabled(insertando);
    ckRevisada_->setEnabled(hab_.revisada);
    for (QWidget* w : memos_)
        w->setEnabled(hab_.encabezado);
    gridLineas_->navigator()->setEnabled(hab_.lineas);
    for (int n = 0; n < 4; ++n) {
        Navigator* nav = grids_[n]->navigator();
        nav->button(Navigator::Insert)->setVisible(hab_.altasDistribucion);
        nav->button(Navigator::Delete)->setVisible(hab_.altasDistribucion);
    }
    DatasetTableModel* m = grids_[3]->model();
    for (const char* c : {"Monto", "Dolares", "TipoCambio", "Comentario", "Num"})
        if (DatasetTableModel::Columna* columna = m->columna(L(c))) columna->soloLectura = !hab_.montosDistribucion;
    if (linea_) linea_->setSoloLectura(!hab_.lineas);
}

// ------------------------------------------------------------------ supplier, work, contract

bool TfmRecCDet::editaEncabezado() {
    try {
        if (recepciones_.isEditing()) return true;
        if (recepciones_.isEmpty()) return nueva();
        recepciones_.edit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
}

void TfmRecCDet::aplicaProveedor(bool alSalir) {
    if (aplicandoProveedor_ || !recepciones_.isEditing()) return;
    aplicandoProveedor_ = true;
    const auto fin = qScopeGuard([this] { aplicandoProveedor_ = false; });
    const QString oficina = cbOficina_->currentText();
    QString clave = edProveedor_->text();
    const auto lee = [&](const QString& k) {
        return ctx_.db.exec(L("SELECT Empresa, Plazo, TipoDocumento, TipoProveedor, Activo FROM KRVProveedor "
                              "WHERE Oficina = ? AND Clave = ?"),
                            {oficina, k});
    };
    try {
        QSqlQuery q = lee(clave);
        bool hallado = q.next();
        if (!hallado && alSalir) {
            bool numero = false;
            const qlonglong v = clave.trimmed().toLongLong(&numero);
            if (numero) {
                const QString rellena =
                    QString::number(v).rightJustified(std::max(1, ctx_.parametros.ProveedorDigitos), QLatin1Char('0'));
                q = lee(rellena);
                hallado = q.next();
                if (hallado) {
                    clave = rellena;
                    recepciones_.setValue(L("Proveedor"), clave);
                }
            }
        }
        const auto limpia = [this] {
            recepciones_.setValue(L("ProveedorNombre"), L("NA"));
            recepciones_.setValue(L("TipoDocumento"), L("NA"));
            recepciones_.setValue(L("Moneda"), L("PESOS"));
            recepciones_.setValue(L("Plazo"), 0);
        };
        if (!hallado) {
            limpia();
        } else if (q.value(4).toInt() == 0) {
            ctx_.ui.beep();
            ctx_.ui.message(L("Proveedor Inactivo. No Factible..."));
            limpia();
        } else {
            recepciones_.setValue(L("ProveedorNombre"), q.value(0));
            recepciones_.setValue(L("Plazo"), q.value(1).toInt());
            recepciones_.setValue(L("TipoDocumento"), q.value(2));
            if (q.value(3).toString().trimmed() == QLatin1String("EXTRANJERO"))
                recepciones_.setValue(L("Moneda"), L("DOLARES"));
        }
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    const int cursor = edProveedor_->cursorPosition();
    refresca();
    edProveedor_->setCursorPosition(std::min(cursor, int(edProveedor_->text().size())));
}

void TfmRecCDet::seleccionaProveedor() {
    if (recepciones_.flag(L("Procesada"))) return;
    TfmSelecProv p(ctx_, this);
    p.setWindowTitle(QStringLiteral("Selecciona Proveedor (Activos)"));
    p.setOficina(recepciones_.isEmpty() && !recepciones_.isEditing() ? ctx_.parametros.OficinaDefault
                                                                     : recepciones_.text(L("Oficina")));
    if (!ejecuta(p)) return;
    const QVariantMap s = p.seleccion();
    if (s.isEmpty() || !editaEncabezado()) return;
    recepciones_.setValue(L("Proveedor"), s.value(L("Clave")));
    recepciones_.setValue(L("ProveedorNombre"), s.value(L("Empresa")));
    binder_->refresh();
    aplicaProveedor(false);
    if (cbLiga_->isEnabled())
        cbLiga_->setFocus();
    else if (auto* f = header_->findChild<CampoFecha*>(QStringLiteral("deFecha")))
        f->setFocus();
}

void TfmRecCDet::seleccionaObra() {
    if (recepciones_.flag(L("Procesada"))) return;
    const QString liga = cbLiga_->currentText();
    if (liga == QLatin1String("OBRA")) {
        ctx_.ui.message(
            L("Grabar Encabezado y Seleccionar en Sección Inferior de Obras Asociadas a Recepción"));
        return;
    }
    if (liga != QLatin1String("CONTRATO")) return;
    TfmSelecContrato p(ctx_, this);
    p.setCia(recepciones_.text(L("Cia")));
    p.setOficina(recepciones_.text(L("Oficina")));
    p.setEstatus(L("ABIERTO"));
    const QString proveedor = recepciones_.text(L("Proveedor"));
    if (!proveedor.isEmpty()) p.setProveedor(proveedor);
    if (!ejecuta(p)) return;
    const QVariantMap s = p.seleccion();
    if (s.isEmpty() || !editaEncabezado()) return;
    recepciones_.setValue(L("Contrato"), s.value(L("Contrato")));
    recepciones_.setValue(L("Area"), s.value(L("TipoObra")));
    if (proveedor.isEmpty()) {
        recepciones_.setValue(L("Proveedor"), s.value(L("Proveedor")));
        binder_->refresh();
        aplicaProveedor(true);
    }
    refresca();
    if (auto* f = header_->findChild<CampoFecha*>(QStringLiteral("deFecha"))) {
        f->setFocus();
        f->selectAll();
    }
}

// ------------------------------------------------------------------ lines

bool TfmRecCDet::enInsercion(const QString& texto) {
    if (recepciones_.state() != Dataset::State::Insert) return false;
    ctx_.ui.beep();
    ctx_.ui.message(texto);
    return true;
}

bool TfmRecCDet::editando() {
    if (!recepciones_.isEditing()) return false;
    ctx_.ui.beep();
    ctx_.ui.message(L("La Recepción está siendo editada. No Factible..."));
    return true;
}

TfmRecCProd* TfmRecCDet::ventanaLineaNueva() {
    if (!linea_) {
        linea_ = new TfmRecCProd(ctx_, recepciones_, lineas_, this);
        linea_->setEjecutaDialogo(ejecuta_);
        connect(linea_, &TfmRecCProd::lineaGrabada, this, [this] { releeRecepcion(); });
    }
    linea_->setSoloLectura(recepciones_.flag(L("Procesada")));
    return linea_;
}

TfmRecCProd* TfmRecCDet::agregaLinea() {
    if (enInsercion(L("La Recepción Aún no está grabada...")) || clave().Cia.isEmpty()) return nullptr;
    if (recepciones_.flag(L("Procesada"))) return nullptr;
    if (recepciones_.isEditing() && !graba()) return nullptr;
    TfmRecCProd* w = ventanaLineaNueva();
    w->show();
    w->nueva();
    return w;
}

TfmRecCProd* TfmRecCDet::abreLinea() {
    if (enInsercion(L("La Recepción aún no está grabada...")) || lineas_.isEmpty()) return nullptr;
    TfmRecCProd* w = ventanaLineaNueva();
    w->refresh();
    w->show();
    return w;
}

void TfmRecCDet::borraLinea() {
    if (enInsercion(L("La Recepción Aún no está grabada...")) || lineas_.isEmpty() ||
        recepciones_.flag(L("Procesada")))
        return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar el Producto ?"), L("Recepción"))) return;
    try {
        lineas_.remove();
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("No es Posible Registrar Producto..."), e, &lineas_);
    }
    releeRecepcion();
}

// ------------------------------------------------------------------ distribution

bool TfmRecCDet::insertaNivel(int n) {
    if (enInsercion(L("La Recepción Aún no está grabada..."))) return false;
    if (clave().Cia.isEmpty() || recepciones_.flag(L("Procesada"))) return false;
    if (n == 1 && obras_.recNo() < 0) return false;
    if (n == 2 && cuentas_.recNo() < 0) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Agregar SubCuenta. Registrar Cuenta primero..."));
        return false;
    }
    if (n == 3 && subCuentas_.recNo() < 0) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Agregar SubSubCuenta. Registrar Cuenta y SubCuenta primero..."));
        return false;
    }
    if (recepciones_.isEditing() && !graba()) return false;
    const QString liga = recepciones_.text(L("Liga"));
    QVariantMap s;
    if (n == 0) {
        TfmSelecObra p(ctx_, this);
        p.setOficina(recepciones_.text(L("Oficina")));
        p.setTipoObra(recepciones_.text(L("Area")));
        p.setEstatus(L("ACTIVA"));
        if (liga == QLatin1String("CONTRATO")) p.setContrato(recepciones_.text(L("Contrato")));
        if (!ejecuta(p)) return false;
        s = p.seleccion();
    } else if (liga == QLatin1String("OBRA")) {
        std::unique_ptr<TfmSelecObraCuenta> p;
        if (n == 1) p = std::make_unique<TfmSelecObraCta>(ctx_, this);
        if (n == 2) p = std::make_unique<TfmSelecObraSCta>(ctx_, this);
        if (n == 3) p = std::make_unique<TfmSelecObraSSCta>(ctx_, this);
        p->setOficina(recepciones_.text(L("Oficina")));
        p->setObra(obras_.text(L("Obra")));
        if (n >= 2) p->setCuenta(cuentas_.text(L("Cuenta")));
        if (n >= 3) p->setSubCuenta(subCuentas_.text(L("SubCuenta")));
        if (!ejecuta(*p)) return false;
        s = p->seleccion();
    } else if (liga == QLatin1String("CONTRATO")) {
        std::unique_ptr<TfmSelecContratoCuenta> p;
        if (n == 1) p = std::make_unique<TfmSelecContratoCta>(ctx_, this);
        if (n == 2) p = std::make_unique<TfmSelecContratoSCta>(ctx_, this);
        if (n == 3) p = std::make_unique<TfmSelecContratoSSCta>(ctx_, this);
        p->setCia(recepciones_.text(L("Cia")));
        p->setOficina(recepciones_.text(L("Oficina")));
        p->setContrato(recepciones_.text(L("Contrato")));
        p->setObra(obras_.text(L("Obra")));
        if (n >= 2) p->setCuenta(cuentas_.text(L("Cuenta")));
        if (n >= 3) p->setSubCuenta(subCuentas_.text(L("SubCuenta")));
        if (!ejecuta(*p)) return false;
        s = p->seleccion();
    } else {
        return false;
    }
    if (s.isEmpty()) return false;
    Dataset& ds = nivel(n);
    try {
        ds.append();
        if (n == 0) {
            ds.setValue(L("Obra"), s.value(L("Obra")));
            ds.setValue(L("ObraNombre"), s.value(L("Nombre")));
        } else {
            ds.setValue(L("Cuenta"), n == 1 ? s.value(L("Cuenta")) : cuentas_.value(L("Cuenta")));
            if (n >= 2)
                ds.setValue(L("SubCuenta"), n == 2 ? s.value(L("SubCuenta")) : subCuentas_.value(L("SubCuenta")));
            if (n == 3) ds.setValue(L("SubSubCuenta"), s.value(L("SubSubCuenta")));
            ds.setValue(L("Nombre"), s.value(L("Nombre")));
        }
    } catch (const Abort&) {
        if (ds.isEditing()) ds.cancel();
        return false;
    }
    if (!grabaRegistro(ds, ctx_, QStringLiteral("Error al Grabar Cuenta de Recepción"))) {
        ctx_.ui.beep();
        ds.cancel();
        refresca();
        return false;
    }
    refresca();
    return true;
}

bool TfmRecCDet::grabaNivel(int n) {
    Dataset& ds = nivel(n);
    if (!ds.isEditing()) return true;
    if (!graba()) return false;
    if (!grids_[n]->graba()) return false;
    if (n == 3) releeRecepcion();
    return true;
}

void TfmRecCDet::borraNivel(int n) {
    Dataset& ds = nivel(n);
    if (ds.isEmpty() || recepciones_.flag(L("Procesada"))) return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar el Registro ?"), L("Recepción"))) return;
    try {
        ds.remove();
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Borrar Cuenta de Recepción"), e, &ds);
    }
    releeRecepcion();
}

bool TfmRecCDet::ramaCompleta() const {
    return !recepciones_.isEmpty() && obras_.recNo() >= 0 && cuentas_.recNo() >= 0 && subCuentas_.recNo() >= 0 &&
           subSubCuentas_.recNo() >= 0;
}

// ------------------------------------------------------------------ processing

void TfmRecCDet::procesa(FormaProceso forma) {
    const bool aContado = forma == FormaProceso::Contado;
    if (!VerificaAcceso(ctx_.usuario, aContado ? AccesoRecC::Contado : AccesoRecC::Credito, ctx_.ui)) return;
    // Nothing without one complete branch of the distribution under the rows shown.
    if (!ramaCompleta()) return;
    if (editando()) return;
    const ClaveRecepcion k = clave();
    if (recepciones_.text(L("Factura")).trimmed().isEmpty()) {
        ctx_.ui.beep();
        ctx_.ui.message(L("Falta Alimentar el Número de Factura del Proveedor. No Factible..."));
        return;
    }
    QString formaProveedor;
    try {
        QSqlQuery q = ctx_.db.exec(L("SELECT FormaPago FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                                   {k.Oficina, recepciones_.text(L("Proveedor"))});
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
    const auto pide = [this, k, formaProveedor](DatosContado* d) {
        QStringList bancos;
        try {
            bancos = ctx_.db.column(L("SELECT Banco FROM KRVBanco ORDER BY Banco"));
        } catch (const DbError& e) {
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        }
        TfmRecC3 dlg(ctx_.ui, bancos, this);
        Money total;
        try {
            total = Money::fromVariant(
                ctx_.db.scalar(L("SELECT Total FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                               {k.Cia, k.Oficina, k.NumRec}));
        } catch (const DbError&) {
            total = recepciones_.money(L("Total"));
        }
        dlg.setTotal(total);
        dlg.setFecha(ctx_.reloj.ahora().date());
        if (formaProveedor == QLatin1String("Transferencia") || formaProveedor == QLatin1String("Cheque") ||
            formaProveedor == QLatin1String("Efectivo"))
            dlg.setFormaPago(formaProveedor);
        if (!ejecuta(dlg)) return false;
        *d = dlg.datos();
        return true;
    };
    ProcesaRecepcionPidiendoPago(ctx_, k, forma, pide);
    releeRecepcion();
    marco_->localizaEnLista();
}

void TfmRecCDet::cancelaRecepcion() {
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Cancelar, ctx_.ui)) return;
    if (clave().Cia.isEmpty()) return;
    if (editando()) return;
    if (!recepciones_.flag(L("Procesada")) || recepciones_.text(L("Estatus")) != QLatin1String("No Pagada")) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Cancelar Recepción..."));
        return;
    }
    TfmSelecMotivoC p(ctx_, this);
    if (!ejecuta(p)) return;
    const QString motivo = p.valor().toString();
    if (motivo.isEmpty()) return;
    if (CancelaRecepcion(ctx_, clave(), motivo)) {
        releeRecepcion();
        marco_->localizaEnLista();
    }
}

void TfmRecCDet::borraRecepcion() {
    if (clave().Cia.isEmpty()) return;
    if (recepciones_.state() == Dataset::State::Insert) {
        ed_.cancela();
        return;
    }
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Borrar, ctx_.ui)) return;
    const QString estatus = recepciones_.text(L("Estatus"));
    if (estatus != QLatin1String("Pendiente") && estatus != QLatin1String("Cancelada")) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Borrar Recepción. Primero Cancele..."));
        return;
    }
    if (editando()) return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar Recepción ?"), L("Recepciones"))) return;
    if (EliminaRecC(ctx_, recepciones_)) {
        ctx_.avisos.anuncia({L("KRVRecC")});
        marco_->cierraSinPreguntar();
    }
}

void TfmRecCDet::pagos() {
    if (clave().Cia.isEmpty()) return;
    if (editando()) return;
    TfmRecCPagos p(ctx_, clave(), this);
    ejecuta(p);
    // The payments change the reception's paid amount, balance and status.
    releeRecepcion();
}

void TfmRecCDet::disponibleContrato() {
    if (clave().Cia.isEmpty()) return;
    const QString contrato = recepciones_.text(L("Contrato")).trimmed();
    if (contrato.isEmpty()) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Existe Contrato Asignado. Verificar..."));
        return;
    }
    // The contract's analysis, computed as the contract's own rules compute it.
    TfmRecCC d(ctx_, {recepciones_.text(L("Cia")), recepciones_.text(L("Oficina")), contrato}, this);
    if (d.encontrado()) ejecuta(d);
}

void TfmRecCDet::reportesEspeciales() {
    if (!VerificaAcceso(ctx_.usuario, AccesoRecC::Reportes, ctx_.ui) || clave().Cia.isEmpty()) return;
    // The reports read what is stored.
    if (recepciones_.isEditing() && !graba()) return;
    try {
        abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::DetalleRecepcion,
                     QStringLiteral("Table taRecD,taRecC"), fuentesReporteRecepcion(ctx_.db, clave()));
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
}

void TfmRecCDet::closeEvent(QCloseEvent* event) {
    if (linea_) linea_->hide();
    ed_.cancela();
    TfmBase::closeEvent(event);
}

} // namespace krv3
