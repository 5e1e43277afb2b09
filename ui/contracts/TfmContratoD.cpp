/*
 * Contract detail window: a header dataset on KRVContrato with four nested detail levels (works,
 * accounts, sub-accounts, sub-sub-accounts) and a change-order dataset, chained through setMaster
 * on the contract key plus each parent level's codes. An EdicionRegistro and a MarcoEdicion drive
 * the navigator and the list cursor, and the cursor decides which contract muestra opens. Every
 * display update goes through refresca, which runs the loaders_ closures, refreshes the binder and
 * recomputes the enabling from the status and the user's rights in evalua. Operations that rewrite
 * totals on the server end in relee, which reopens the contract and its details and returns each
 * level to its previous row. Dialogs run through ejecuta, which uses ejecuta_ when it is set.
 */
#include "ui/contracts/TfmContratoD.h"

#include "core/common/Formatos.h"
#include "core/contracts/ContratoRules.h"
#include "core/contracts/ProcesosContrato.h"
#include "core/contracts/RecepcionesContrato.h"
#include "core/data/AppContext.h"
#include "core/data/EdicionRegistro.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/ListCursor.h"
#include "core/data/RegUsuario.h"
#include "core/data/ReporteModulo.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/EnterAvanza.h"
#include "ui/common/ExportaDatos.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/NivelesCuenta.h"
#include "ui/common/dialogs/TfmVLMValor1.h"
#include "ui/common/ListGrid.h"
#include "ui/contracts/TfmContratoAD.h"
#include "ui/contracts/TfmContratoAnexo.h"
#include "ui/contracts/TfmContratoDoc.h"
#include "ui/contracts/TfmContratoSaldo.h"
#include "ui/contracts/TfmRecCC.h"
#include "ui/reports/AbreReportes.h"
#include "ui/works/TfmSelecObra.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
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
using Getter = std::function<QVariant(const QString&)>;

// Builds a grid column that defaults to read-only text.
Col col(const char* campo, const char* titulo = "", Tipo tipo = Tipo::Texto, bool soloLectura = true) {
    Col c;
    c.campo = L(campo);
    c.titulo = L(titulo);
    c.tipo = tipo;
    c.soloLectura = soloLectura;
    return c;
}

// Reads one field of the row through the getter and turns it into Money.
Money m(const Getter& v, const char* f) {
    return Money::fromVariant(v(L(f)));
}

// A column computed from the row's own amounts.
Col calc(const char* campo, const char* titulo, std::function<Money(const Getter&)> f) {
    // The sum is computed in Money and handed to the model as a double in a read-only amount
    // column.
    Col c = col(campo, titulo, Tipo::Monto, true);
    c.calculo = [f](const Getter& v) { return f(v).toDouble(); };
    return c;
}

// Audit columns appended to every level grid; the change-order grid leaves out the two
// UltimaActualizacion columns.
std::vector<Col> sellos() {
    return {col("UltimaActualizacion", "Ult.Actualización", Tipo::Fecha),
            col("UltimaActualizacionHora", "Hora", Tipo::Hora),
            col("Capturo", "Capturó"),
            col("FechaAlta", "Fecha Alta", Tipo::Fecha),
            col("CapturoCambio", "Capturó Cambio"),
            col("UltimoCambio", "Ultimo Cambio", Tipo::Fecha)};
}

std::vector<Col> columnasObras() {
    std::vector<Col> c = {
        col("Obra"),
        col("ObraNombre", "Nombre de la Obra"),
        col("Monto", "", Tipo::Monto),
        col("MontoAgregado", "Monto Agregado", Tipo::Monto),
        calc("MontoRevisado", "Monto Revisado", [](const Getter& v) { return m(v, "Monto") + m(v, "MontoAgregado"); }),
        col("Comprometido", "", Tipo::Monto),
        col("Ejercido", "", Tipo::Monto),
        calc("Disponible", "",
             [](const Getter& v) {
                 // Disponible = Monto + MontoAgregado - Comprometido - Ejercido; for example 1000
                 // + 200 - 300 - 400 = 500.
                 return m(v, "Monto") + m(v, "MontoAgregado") - m(v, "Comprometido") - m(v, "Ejercido");
             }),
    };
    for (Col& s : sellos())
        c.push_back(s);
    c.push_back(col("RetencionISR", "Retención ISR", Tipo::Monto));
    c.push_back(col("RetencionIVA", "Retención IVA", Tipo::Monto));
    // Retentions are added back: Ejercido 400 with IVA 10 and ISR 5 gives 415.
    c.push_back(calc("EjercidoSRet", "Ejercido S/Ret.", [](const Getter& v) {
        return m(v, "Ejercido") + m(v, "RetencionIVA") + m(v, "RetencionISR");
    }));
    // With Monto 1000, MontoAgregado 200, Ejercido 400, IVA 10 and ISR 5 this gives 1000 + 200 -
    // 400 - 10 - 5 = 785; Comprometido is not part of it.
    c.push_back(calc("DisponibleSRet", "Disponible S/Ret", [](const Getter& v) {
        return m(v, "Monto") + m(v, "MontoAgregado") - m(v, "Ejercido") - m(v, "RetencionIVA") - m(v, "RetencionISR");
    }));
    c.push_back(calc("ComprometidoSRet", "Comprometido S/Ret.", [](const Getter& v) {
        return m(v, "Comprometido") - m(v, "RetencionIVA") - m(v, "RetencionISR");
    }));
    return c;
}

// n: 1 account, 2 sub-account, 3 sub-sub-account.
std::vector<Col> columnasCuentas(int n) {
    std::vector<Col> c = {col("Cuenta")};
    if (n >= 2) c.push_back(col("SubCuenta", "SubCta."));
    if (n >= 3) c.push_back(col("SubSubCuenta", "SubSubCta."));
    c.push_back(col("Nombre"));
    // Monto is read-only for levels 1 and 2 and editable at level 3; evalua later sets level 3's
    // Monto and Dolares read-only or editable from hab_.montosEditables.
    c.push_back(col("Monto", "", Tipo::Monto, n < 3));
    c.push_back(col("MontoAgregado", n == 3 ? "Agregado" : "Monto Agregado", Tipo::Monto));
    if (n == 3) {
        // Dólares, T.Cambio and Comentario are editable only at the sub-sub-account level.
        c.push_back(col("Dolares", "Dólares", Tipo::Monto, false));
        Col tc = col("TipoCambio", "T.Cambio", Tipo::Numero, false);
        c.push_back(tc);
    }
    c.push_back(col("Ejercido", "", Tipo::Monto));
    // Disponible at account levels ignores the committed amount: Monto + MontoAgregado - Ejercido.
    c.push_back(calc("Disponible", "", [](const Getter& v) {
        return m(v, "Monto") + m(v, "MontoAgregado") - m(v, "Ejercido");
    }));
    if (n == 3) {
        c.push_back(col("DolaresAgregado", "Dólares Agregado", Tipo::Monto));
        c.push_back(col("Comentario", "", Tipo::Texto, false));
        c.push_back(col("EstatusPresupuesto", "Estatus Presup.", Tipo::Marca));
    }
    for (Col& s : sellos())
        c.push_back(s);
    c.push_back(col("Obra"));
    return c;
}

std::vector<Col> columnasCambios() {
    // Each change order carries its full account path, so the grid can list every change order of
    // the contract in one list.
    std::vector<Col> c = {col("Obra"),
                          col("Cuenta"),
                          col("SubCuenta", "SubCta."),
                          col("SubSubCuenta", "SubSubCta."),
                          col("OrdenCambio", "Ord.Cambio", Tipo::Numero),
                          col("Fecha", "", Tipo::Fecha),
                          col("Nombre"),
                          col("MontoAgregado", "Monto Ord.Cambio", Tipo::Monto),
                          col("Tipo"),
                          col("Dolares", "Dólares", Tipo::Monto),
                          col("TipoCambio", "T.Cambio", Tipo::Numero),
                          col("Comentario")};
    for (Col& s : sellos())
        if (!s.campo.startsWith(QLatin1String("UltimaActualizacion"))) c.push_back(s);
    return c;
}

// borraContrato deletes a contract only in one of these two statuses.
bool cerrado(const QString& estatus) {
    return estatus == QLatin1String("CERRADO") || estatus == QLatin1String("CANCELADO");
}

// The contract key that links the works and the change orders to the header; it is reused to
// restore the masters after the header is stored.
const QStringList claveCampos = {QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("Contrato")};

} // namespace

TfmContratoD::TfmContratoD(AppContext& ctx, ListCursor* lista, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), contratos_(ctx, QStringLiteral("KRVContrato")),
      obras_(ctx, QStringLiteral("KRVContratoObra")), cuentas_(ctx, QStringLiteral("KRVContratoCuenta")),
      subCuentas_(ctx, QStringLiteral("KRVContratoSubCuenta")),
      subSubCuentas_(ctx, QStringLiteral("KRVContratoSubSubCuenta")),
      cambios_(ctx, QStringLiteral("KRVContratoSubSubCuentaA")),
      ed_(std::make_unique<EdicionRegistro>(ctx, contratos_, QStringLiteral("Contratos"))) {
    setObjectName(QStringLiteral("TfmContratoD"));
    setWindowTitle(QStringLiteral("Detalle de Contrato"));
    const QStringList k = claveCampos;
    // Each level is a detail of the one above, keyed by the contract key plus every parent code,
    // so moving on a level filters all the levels below it.
    obras_.setMaster(&contratos_, k);
    cuentas_.setMaster(&obras_, k + QStringList{L("Obra")});
    subCuentas_.setMaster(&cuentas_, k + QStringList{L("Obra"), L("Cuenta")});
    subSubCuentas_.setMaster(&subCuentas_, k + QStringList{L("Obra"), L("Cuenta"), L("SubCuenta")});
    // Change orders hang from the contract itself, not from the sub-sub-account, so the tab lists
    // all of the contract's change orders.
    cambios_.setMaster(&contratos_, k);
    // Must run before the frame is built: MarcoEdicion takes binder_, and conecta takes
    // navigator_, both created in construye.
    construye();

    // Each level joins the edit frame, and its store goes through grabaNivel, which stores the
    // header first.
    for (int n = 0; n < 4; ++n) {
        ed_->agregaDataset(nivel(n));
        ed_->setGrabacion(nivel(n), [this, n](QString*) { return grabaNivel(n); });
    }
    ed_->setGrabacion(contratos_, [this](QString* campo) { return grabaEncabezado(campo); });
    ed_->setPreguntaBorrar([] { return L("¿ Desea Borrar Contrato ?"); });
    ed_->setAlCambiar([this] { refresca(); });
    marco_ = new MarcoEdicion(*ed_, this, binder_);
    // When the list cursor moves, the key is read from the list row; a contract that no longer
    // exists is reported and the window closes without asking about changes.
    marco_->setCursor(lista, k, [this] {
        ListCursor* l = marco_->cursor();
        const ClaveContrato c{l->value(L("Cia")).toString(), l->value(L("Oficina")).toString(),
                              l->value(L("Contrato")).toString()};
        if (!muestra(c)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Existe Contrato: ") + c.texto());
            marco_->cierraSinPreguntar();
        }
    });
    marco_->setAccion(Navigator::Insert, [this] { agrega(); });
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->setAccion(Navigator::Delete, [this] { borraContrato(); });
    marco_->setAccion(Navigator::Refresh, [this] { relee(); });
    marco_->setPrimerCampo(edNombre_);
    marco_->conecta(navigator_, true);

    const bool agregar = ctx_.usuario.tieneAcceso(AccesoContrato::Agregar);
    const bool borrar = ctx_.usuario.tieneAcceso(AccesoContrato::Borrar);
    navigator_->setButtonEnabled(Navigator::Insert, agregar);
    navigator_->setButtonEnabled(Navigator::Delete, borrar);
    // Without add or delete rights, the header, observations, signatures and sureties are disabled
    // and the special-processes menu is hidden.
    if (!agregar && !borrar) {
        general_->setEnabled(false);
        observaciones_->setEnabled(false);
        tabs_->widget(TabFirmas)->setEnabled(false);
        tabs_->widget(TabFianzas)->setEnabled(false);
        procesos_->menuAction()->setVisible(false);
    }
    tabs_->setCurrentIndex(TabObras);
    tabsCuentas_->setCurrentIndex(0);
    resize(1260, 760);
}

// ad_ belongs to this window: dialogoCambios replaces it, and the last one is deleted here.
TfmContratoD::~TfmContratoD() {
    delete ad_;
}

// ------------------------------------------------------------------ layout

void TfmContratoD::construye() {
    binder_ = new FieldBinder(contratos_, this);
    binder_->setUi(&ctx_.ui);
    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(4, 2, 4, 2);
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                   Navigator::Cancel | Navigator::Refresh,
                               clientPanel());
    navigator_->setObjectName(QStringLiteral("nvContrato"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(navigator_);
    bar->addStretch();
    layout->addLayout(bar);

    // The header part does not stretch (factor 0) while the tab part takes the extra height
    // (factor 1).
    auto* splitter = new QSplitter(Qt::Vertical, clientPanel());
    auto* top = new QWidget(splitter);
    construyeEncabezado(top);
    splitter->addWidget(top);
    tabs_ = named(new QTabWidget(splitter), QStringLiteral("pcContrato"), QStringLiteral("Contrato"));
    construyeTabs();
    splitter->addWidget(tabs_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    construyeMenus();
}

void TfmContratoD::construyeEncabezado(QWidget* parent) {
    auto* outer = new QHBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    general_ = new QGroupBox(QStringLiteral("Información de Obra"), parent);
    general_->setObjectName(QStringLiteral("gbGeneral"));
    auto* grid = new QGridLayout(general_);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(4, 2, 4, 2);
    // The header grid has eight columns that hold alternating label and field cells.
    constexpr int Columnas = 8;
    int row = 0, colPos = 0;
    QHBoxLayout* celda = nullptr;
    // Wraps when the label plus the span would not fit: at colPos 6 with span 1, 6 + 1 + 1 = 8
    // fits in columns 6 and 7, and the next field starts a new row. celda keeps the last field's
    // cell so a button can join it.
    const auto add = [&](const QString& caption, QWidget* w, int span = 1) {
        if (colPos + 1 + span > Columnas) {
            colPos = 0;
            ++row;
        }
        auto* etiqueta = new QLabel(caption, general_);
        // Keeps each label at least as wide as its text so the stretch of the field columns cannot
        // crush it.
        etiqueta->setMinimumWidth(etiqueta->sizeHint().width());
        grid->addWidget(etiqueta, row, colPos);
        celda = new QHBoxLayout;
        celda->setSpacing(2);
        celda->addWidget(w, 1);
        grid->addLayout(celda, row, colPos + 1, 1, span);
        colPos += 1 + span;
    };
    const auto edit = [&](const char* name, const char* caption, const char* field, int span = 1) {
        auto* e = named(new QLineEdit(general_), QLatin1String(name), L(caption));
        binder_->bind(e, QLatin1String(field));
        add(L(caption), e, span);
        return e;
    };
    // An amount shown, never typed: a stored column or one the contract rules calculate.
    const auto importe = [&](const char* name, const char* caption, const char* field, bool calculado) {
        auto* e = named(new QLineEdit(general_), QLatin1String(name), L(caption));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        const QString f = QLatin1String(field);
        binder_->bindCalculado(e, [this, f, calculado] {
            // Blank when there is no current contract and no edit in progress; otherwise the
            // rules' calc value or the stored value, with two decimals.
            if (contratos_.recNo() < 0 && !contratos_.isEditing()) return QString();
            return Formato::importe(Money::fromVariant(calculado ? contratos_.calc(f) : contratos_.value(f)), 2);
        });
        add(L(caption), e);
        return e;
    };
    const auto numero = [&](const char* name, const char* caption, const char* field, const ReglaNumero& regla) {
        auto* e = named(new CampoNumero(regla, general_), QLatin1String(name), L(caption));
        binder_->bind(e, QLatin1String(field));
        add(L(caption), e);
        return e;
    };
    const auto combo = [&](const char* name, const char* caption, const char* field, const QStringList& items,
                           int span = 1) {
        auto* c = named(new QComboBox(general_), QLatin1String(name), L(caption));
        c->addItems(items);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
        const QString campo = QLatin1String(field);
        // A stored value missing from the lookup list is appended, with signals blocked; refresca
        // runs the loaders before the binder so that value exists when the binder sets it.
        loaders_.push_back([this, c, campo] {
            const QString v = contratos_.text(campo);
            if (!v.isEmpty() && c->findText(v) < 0) {
                const QSignalBlocker b(c);
                c->addItem(v);
            }
        });
        binder_->bind(c, campo);
        add(L(caption), c, span);
        return c;
    };
    const auto fecha = [&](const char* name, const char* caption, const char* field) {
        auto* f = named(new CampoFecha(general_), QLatin1String(name), L(caption));
        binder_->bind(f, QLatin1String(field));
        add(L(caption), f);
        return f;
    };

    // lista reports read errors and returns an empty list, so a failed lookup leaves the combo
    // empty.
    combo("cbCia", "Cía.", "Cia", lista(L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    cbOficina_ = combo("cbOficina", "Oficina", "Oficina", lista(L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    auto* contrato = edit("edContrato", "Contrato", "Contrato");
    // The contract number is shown but not typed here; nuevo sets it.
    contrato->setReadOnly(true);
    contrato->setFocusPolicy(Qt::NoFocus);
    combo("cbEstatus", "Estatus", "Estatus", {L("PENDIENTE"), L("ABIERTO"), L("CERRADO"), L("CANCELADO")});
    // The description's long caption spans two columns so it does not widen the first one.
    if (colPos != 0) {
        colPos = 0;
        ++row;
    }
    edNombre_ = named(new QLineEdit(general_), QStringLiteral("edNombre"),
                      QStringLiteral("Descripción / Alcance del Contrato"));
    edNombre_->setMaxLength(80);
    binder_->bind(edNombre_, QStringLiteral("Nombre"));
    grid->addWidget(new QLabel(QStringLiteral("Descripción / Alcance del Contrato"), general_), row, 0, 1, 2);
    // The description takes columns 2 to 7 after its two-column caption.
    grid->addWidget(edNombre_, row, 2, 1, Columnas - 2);
    ++row;
    fecha("edFecha", "Fecha Contrato", "Fecha");
    fecha("edFechaInicio", "Fecha Inicio", "FechaInicio");
    fecha("edFechaFin", "Fecha Fin", "FechaFin");
    combo("cbTipoContrato", "Tipo de Contrato", "TipoContrato",
          lista(L("SELECT Nombre FROM KRVContratoTipo ORDER BY Nombre")));
    edProveedor_ = edit("edProveedor", "Proveedor", "Proveedor");
    edProveedor_->setMaxLength(6);
    auto* btProv = named(new QToolButton(general_), QStringLiteral("btSelecProveedor"),
                         QStringLiteral("Selecciona Proveedor"));
    btProv->setText(QStringLiteral("..."));
    btProv->setToolTip(QStringLiteral("Selecciona Proveedor"));
    // The selection button joins the supplier's own cell, right next to the key.
    celda->addWidget(btProv);
    auto* nombreProv = edit("edProveedorNombre", "Nombre de Proveedor", "ProveedorNombre", 3);
    nombreProv->setReadOnly(true);
    nombreProv->setFocusPolicy(Qt::NoFocus);
    auto* moneda = edit("edMoneda", "Moneda", "Moneda");
    moneda->setReadOnly(true);
    moneda->setFocusPolicy(Qt::NoFocus);
    // Responsable starts with no items; the people loader fills it for the contract's office.
    cbResponsable_ = combo("cbResponsable", "Responsable", "Responsable", {});
    cbTipoObra_ = combo("cbTipoObra", "Tipo de Obra", "TipoObra", lista(L("SELECT Nombre FROM KRVObraTipo ORDER BY Nombre")));
    numero("edParidad", "T.Cambio", "Paridad", ReglaNumero::importe());
    edit("edReferencia", "Referencia", "Referencia")->setMaxLength(60);
    importe("edMonto", "Monto Contrato", "Monto", false);
    importe("edMontoDolares", "Monto Dólares", "MontoDolaresRevisado", true);
    importe("edMontoAgregado", "+ - Ord.Cambio", "MontoAgregado", false);
    importe("edMontoSIva", "Monto S/IVA", "MontoSIva", true);
    numero("edAnticipoPorc", "% Anticipo", "AnticipoPorc", ReglaNumero::porcentaje());
    numero("edRetencionPorc", "% Ret.F.G.", "RetencionPorc", ReglaNumero::porcentaje());
    numero("edIvaPorc", "% IVA", "IvaPorc", ReglaNumero::porcentaje());
    importe("edIvaMonto", "Iva.Monto", "IvaMonto", true);
    importe("edAnticipoMonto", "Anticipo.Monto", "AnticipoMonto", true);
    importe("edRetencionMonto", "Retención FG.Monto", "RetencionMonto", true);
    importe("edRetencionFG", "Retenido F.G.", "RetencionFG", false);
    importe("edAmortizadoFG", "Amortizado F.G.", "AmortizadoFG", false);
    importe("edRetencionISR", "Retención ISR", "RetencionISR", false);
    importe("edRetencionIVA", "Retención IVA", "RetencionIVA", false);
    importe("edMontoDolaresEjercido", "Ejercido Dólares", "MontoDolaresEjercido", false);
    importe("edMontoDolaresRestante", "Restante Dólares", "MontoDolaresRestante", true);
    importe("edMontoDolaresComprometido", "Comprometido Dólares", "MontoDolaresComprometido", false);
    auto* anexos = named(new QCheckBox(QStringLiteral("Anexos Completos"), general_),
                         QStringLiteral("ckAnexosCompletos"), QStringLiteral("Anexos Completos"));
    anexos->setAttribute(Qt::WA_TransparentForMouseEvents);
    anexos->setFocusPolicy(Qt::NoFocus);
    loaders_.push_back([this, anexos] { anexos->setChecked(contratos_.flag(L("FormatoAnexosCompletos"))); });
    // The annex check needs two columns and moves to a new row when fewer are left.
    if (colPos + 2 > Columnas) {
        colPos = 0;
        ++row;
    }
    grid->addWidget(anexos, row, colPos, 1, 2);
    // Only the odd (field) columns stretch; the label columns keep their width.
    for (int c = 1; c < Columnas; c += 2)
        grid->setColumnStretch(c, 1);

    // The people of the contract's office, read again only when the office changed.
    loaders_.push_back([this] {
        const QString oficina = contratos_.text(L("Oficina"));
        for (QComboBox* c : personas_) {
            const QSignalBlocker b(c);
            // The last office loaded is kept as a dynamic property, and an unset property forces
            // the first load. Moving from one office to another reloads each list once, and later
            // refreshes on the same office skip the query; the shown text is kept through
            // setEditText.
            if (c->property("oficina").toString() != oficina || !c->property("oficina").isValid()) {
                c->setProperty("oficina", oficina);
                const QString actual = c->currentText();
                c->clear();
                c->addItems(lista(L("SELECT Persona FROM KRVPersona WHERE Oficina = ? ORDER BY Persona"), {oficina}));
                c->setEditText(actual);
            }
        }
    });
    // Responsable joins the list here; the three signature combos join in construyeTabs, and the
    // loader covers them too because it walks personas_ when it runs.
    personas_.push_back(cbResponsable_);

    // Each keystroke looks up the key as typed; leaving the field also tries the zero-padded form.
    connect(edProveedor_, &QLineEdit::textEdited, this, [this] { aplicaProveedor(false); });
    connect(edProveedor_, &QLineEdit::editingFinished, this, [this] { aplicaProveedor(true); });
    connect(btProv, &QToolButton::clicked, this, [this] { seleccionaProveedor(); });
    EnterAvanza::instala(general_);

    observaciones_ = new QGroupBox(QStringLiteral("Observaciones"), parent);
    auto* ol = new QVBoxLayout(observaciones_);
    ol->setContentsMargins(4, 2, 4, 2);
    auto* memo = named(new QPlainTextEdit(observaciones_), QStringLiteral("mmObservaciones"),
                       QStringLiteral("Observaciones"));
    memo->setMaximumHeight(40);
    binder_->bind(memo, QStringLiteral("Observaciones"));
    ol->addWidget(memo);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(general_);
    izquierda->addWidget(observaciones_);
    outer->addLayout(izquierda, 1);

    auto* derecha = new QVBoxLayout;
    derecha->setContentsMargins(0, 0, 0, 0);
    auto* registro = new QGroupBox(QStringLiteral("Registro"), parent);
    auto* rl = new QGridLayout(registro);
    rl->setVerticalSpacing(1);
    rl->setContentsMargins(4, 2, 4, 2);
    const struct {
        const char* caption;
        const char* field;
        const char* hora;
    } sellosRegistro[] = {{"Capturó", "Capturo", ""},
                          {"Fecha Alta", "FechaAlta", "FechaAltaHora"},
                          {"Capturó Cambio", "CapturoCambio", ""},
                          {"Ultimo Cambio", "UltimoCambio", "UltimoCambioHora"}};
    int r = 0;
    for (const auto& s : sellosRegistro) {
        auto* v = named(new QLabel(registro), QStringLiteral("lb") + QLatin1String(s.field), L(s.caption));
        const QString field = QLatin1String(s.field), hora = QLatin1String(s.hora);
        loaders_.push_back([this, v, field, hora] {
            const QVariant x = contratos_.value(field);
            QString t = x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("dd/MM/yyyy")) : x.toString();
            // A date with a time field gets its time appended, giving dd/MM/yyyy HH:mm; Capturo
            // and CapturoCambio have no time field.
            if (!hora.isEmpty() && !contratos_.text(hora).isEmpty())
                t += QLatin1Char(' ') + contratos_.time(hora).toString(QStringLiteral("HH:mm"));
            // Blank when there is no current contract and no edit in progress.
            v->setText(contratos_.recNo() >= 0 || contratos_.isEditing() ? t : QString());
        });
        rl->addWidget(new QLabel(L(s.caption), registro), r, 0);
        rl->addWidget(v, r++, 1);
    }
    rl->addWidget(new QLabel(QStringLiteral("Disponible S/Ret"), registro), r, 0);
    auto* disp2 = named(new QLabel(registro), QStringLiteral("lbDisponible2"), QStringLiteral("Disponible S/Ret"));
    disp2->setAlignment(Qt::AlignRight);
    loaders_.push_back([this, disp2] {
        disp2->setText(contratos_.recNo() >= 0 || contratos_.isEditing()
                           ? Formato::importe(Money::fromVariant(contratos_.calc(L("Disponible2"))), 2)
                           : QString());
    });
    rl->addWidget(disp2, r, 1);

    auto* resumen = new QGroupBox(QStringLiteral("Resumen"), parent);
    auto* sl = new QGridLayout(resumen);
    sl->setVerticalSpacing(1);
    sl->setContentsMargins(4, 2, 4, 2);
    const struct {
        const char* name;
        const char* caption;
        const char* field;
        bool calculado;
    } sumas[] = {{"lbRMonto", "Monto Contrato", "Monto", false},
                 {"lbRMontoAgregado", "+ - Ord.Cambio", "MontoAgregado", false},
                 {"lbRMontoRevisado", "= Monto Revisado", "MontoRevisado", false},
                 {"lbRPagado", "- Ejercido", "Pagado", false},
                 {"lbRComprometido", "- Comprometido", "ComprometidoSRet", true},
                 {"lbRDisponible", "= Disponible", "Disponible", true}};
    int a = 0;
    for (const auto& s : sumas) {
        auto* caption = new QLabel(L(s.caption), resumen);
        auto* v = named(new QLabel(resumen), QLatin1String(s.name), L(s.caption));
        v->setAlignment(Qt::AlignRight);
        if (QLatin1String(s.field) == QLatin1String("ComprometidoSRet")) {
            caption->setToolTip(QStringLiteral("Comprometido SIN Retenciones"));
            v->setToolTip(QStringLiteral("Comprometido SIN Retenciones"));
        }
        const QString f = QLatin1String(s.field);
        const bool calculado = s.calculado;
        loaders_.push_back([this, v, f, calculado] {
            v->setText(contratos_.recNo() >= 0 || contratos_.isEditing()
                           ? Formato::importe(Money::fromVariant(calculado ? contratos_.calc(f) : contratos_.value(f)), 2)
                           : QString());
        });
        sl->addWidget(caption, a, 0);
        sl->addWidget(v, a++, 1);
    }
    // The currency label goes under the value column of the summary.
    auto* monedaR = named(new QLabel(resumen), QStringLiteral("lbRMoneda"), QStringLiteral("Moneda"));
    binder_->bindLabel(monedaR, QStringLiteral("Moneda"));
    sl->addWidget(monedaR, a++, 1);
    const struct {
        const char* name;
        const char* caption;
        const char* field;
        bool calculado;
    } indicadores[] = {{"lbEstatusPresupuesto", "Estatus vs Presupuesto", "EstatusPresupuesto", false},
                       {"lbEstatusDisponible", "Estatus Disponible", "EstatusDisponible", true},
                       {"lbEstatusPresupuestoG", "Global Obra", "EstatusPresupuestoG", false}};
    auto* il = new QVBoxLayout;
    il->setSpacing(1);
    for (const auto& s : indicadores) {
        auto* v = named(new QLabel(L(s.caption), resumen), QLatin1String(s.name), L(s.caption));
        v->setAlignment(Qt::AlignCenter);
        const QString f = QLatin1String(s.field);
        const bool calculado = s.calculado;
        // Green when the flag or calculated value is true, red when it is false, gray when there
        // is no contract; the "verde" property also records the green state.
        loaders_.push_back([this, v, f, calculado] {
            const bool hay = contratos_.recNo() >= 0 || contratos_.isEditing();
            const bool bien = calculado ? contratos_.calc(f).toBool() : contratos_.flag(f);
            v->setProperty("verde", hay && bien);
            v->setStyleSheet(!hay ? L("color: gray") : bien ? L("color: white; background: green")
                                                            : L("color: white; background: red"));
        });
        il->addWidget(v);
    }
    sl->addLayout(il, a, 0, 1, 2);

    derecha->addWidget(registro);
    derecha->addWidget(resumen);
    derecha->addStretch();
    auto* panel = new QWidget(parent);
    panel->setLayout(derecha);
    panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // Wide enough for the longest stamp line, caption plus date and time, plus a 30-pixel margin.
    panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(QStringLiteral("Capturó Cambio  00/00/0000 00:00")) + 30);
    outer->addWidget(panel, 0);
}

// Runs a one-column query for the combos; on a database error it reports and returns an empty
// list.
QStringList TfmContratoD::lista(const QString& sql, const Binds& b) {
    try {
        return ctx_.db.column(sql, b);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return {};
    }
}

QWidget* TfmContratoD::construyeNivel(int n) {
    static const char* const names[] = {"grObras", "grCuenta", "grSubCuenta", "grSubSubCuenta"};
    DefinicionNivel def;
    def.grid = QLatin1String(names[n]);
    // n selects the level: 0 works, 1 account, 2 sub-account, 3 sub-sub-account.
    def.columnas = n == 0 ? columnasObras() : columnasCuentas(n);
    def.botones = Navigator::Movement | Navigator::Insert | Navigator::Delete;
    // Only the sub-sub-account grid can be typed in, so only it gets post and cancel.
    if (n == 3) def.botones |= Navigator::Post | Navigator::Cancel;
    def.soloLectura = n < 3;
    def.mensajeError = QStringLiteral("Error al Grabar Cuenta de Contrato");
    def.margen = 2;
    // Levels 2 and 3 get route labels lbNombres2 and lbNombres3; level 1 gets the work label
    // instead.
    if (n > 1) def.etiqueta = QStringLiteral("lbNombres%1").arg(n);
    if (n == 1) {
        def.etiqueta = QStringLiteral("lbObraCuenta");
        def.etiquetaAccesible = QStringLiteral("Obra");
    }
    AccionesNivel acciones;
    // The header is stored before any level row.
    acciones.antesDeGrabar = [this] { return graba(); };
    acciones.inserta = [this, n] { insertaNivel(n); };
    acciones.borra = [this, n] { borraNivel(n); };
    acciones.graba = [this, n] { grabaNivel(n); };
    acciones.refresca = [this] { refresca(); };
    // Enter or a double click goes one level down.
    if (n < 3)
        acciones.activa = [this, n] {
            tabs_->setCurrentIndex(TabCuentas);
            tabsCuentas_->setCurrentIndex(n);
            refresca();
        };
    // A sub-sub-account row stored by leaving it has recomputed the contract.
    if (n == 3) acciones.grabado = [this] { relee(); };
    const PaginaNivel pagina = construyeNivelCuenta(ctx_, nivel(n), this, std::move(def), std::move(acciones));
    // lbNombres_[0] is level 2's route label and lbNombres_[1] is level 3's; refresca fills them.
    if (n > 1) lbNombres_[n - 2] = pagina.nombres;
    if (n == 1) lbObra_ = pagina.nombres;
    DatasetGrid* g = pagina.grid;
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The level grids share one context menu with export and the budget-balance query.
    connect(g->view(), &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint& p) { menuCuentas_->popup(g->view()->viewport()->mapToGlobal(p)); });
    grids_[n] = g;
    if (n == 3) {
        QWidget* page = pagina.widget;
        auto* botonesOC = new QHBoxLayout;
        // The change-order button sits under the sub-sub-account grid and works on its current
        // row.
        btOrdenCambio_ = named(new QPushButton(QStringLiteral("Agregar Orden de Cambio"), page),
                               QStringLiteral("bbOrdenCambio"), QStringLiteral("Agregar Orden de Cambio"));
        btOrdenCambio_->setToolTip(QStringLiteral("Agregar Aditiva o Deductiva a SubSubCuenta Seleccionada"));
        connect(btOrdenCambio_, &QPushButton::clicked, this, [this] { agregaOrdenCambio(); });
        botonesOC->addWidget(btOrdenCambio_);
        botonesOC->addStretch();
        pagina.layout->addLayout(botonesOC);
    }
    return pagina.widget;
}

DatasetGrid* TfmContratoD::gridLectura(Dataset& ds, const char* name, std::vector<DatasetTableModel::Columna> columnas,
                                       QWidget* page) {
    // A read-only grid with movement buttons only and the export context menu.
    auto* g = new DatasetGrid(ds, ctx_, Navigator::Movement, page);
    g->setObjectName(QLatin1String(name));
    g->view()->setObjectName(QLatin1String(name) + QStringLiteral("View"));
    g->model()->setColumnas(std::move(columnas));
    g->model()->setSoloLectura(true);
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->view(), &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint& p) { menuExporta_->popup(g->view()->viewport()->mapToGlobal(p)); });
    return g;
}

void TfmContratoD::construyeTabs() {
    menuCuentas_ = new QMenu(this);
    menuCuentas_->addAction(QStringLiteral("&Exportación de Datos"), this, [this] { exporta(); });
    menuCuentas_->addAction(QStringLiteral("Consulta de Presupuesto Disponible de Obra"), this, [this] { consultaSaldo(); });
    menuExporta_ = new QMenu(this);
    // The export action is also added to the window, so Ctrl+E works anywhere in it and not only
    // while the menu is open.
    auto* exportar = menuExporta_->addAction(QStringLiteral("&Exportación de Datos"), this, [this] { exporta(); });
    exportar->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    exportar->setShortcutContext(Qt::WindowShortcut);
    addAction(exportar);

    // The order of the tabs added here is what the Tab index constants refer to in evalua,
    // nivelConsulta, gridActual and exporta.
    tabs_->addTab(construyeNivel(0), QStringLiteral("Obras"));
    auto* cuentasPage = new QWidget(tabs_);
    auto* cl = new QVBoxLayout(cuentasPage);
    cl->setContentsMargins(2, 2, 2, 2);
    tabsCuentas_ = named(new QTabWidget(cuentasPage), QStringLiteral("pcCuentas"), QStringLiteral("Cuentas de Obra"));
    tabsCuentas_->addTab(construyeNivel(1), QStringLiteral("Cuenta"));
    tabsCuentas_->addTab(construyeNivel(2), QStringLiteral("Sub-Cuenta"));
    tabsCuentas_->addTab(construyeNivel(3), QStringLiteral("SubSub-Cuenta"));
    cl->addWidget(tabsCuentas_);
    tabs_->addTab(cuentasPage, QStringLiteral("Cuentas de Obra"));

    // The receptions charged to the contract, read only, with their total in the base currency.
    const auto recepciones = [this](const char* name) {
        auto* page = new QWidget(tabs_);
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(2, 2, 2, 2);
        auto* grupo = new QGroupBox(QStringLiteral("Recepciones de Facturas"), page);
        auto* gl = new QVBoxLayout(grupo);
        auto* g = new ListGrid(ctx_, Navigator::Movement, grupo);
        g->setObjectName(QLatin1String(name));
        // The list layout depends on the database dialect; each contract's query is built later in
        // abreDetalles.
        g->setDefinicion(RecepcionesContrato::definicion(ctx_.db.dialect()));
        gl->addWidget(g);
        pl->addWidget(grupo);
        return std::make_pair(page, g);
    };
    auto [pa, ga] = recepciones("grAnticipos");
    gridAnticipos_ = ga;
    tabs_->addTab(pa, QStringLiteral("Anticipos"));
    auto [pe, ge] = recepciones("grEstimaciones");
    gridEstimaciones_ = ge;
    tabs_->addTab(pe, QStringLiteral("Estimaciones Normales"));

    auto* cambiosPage = new QWidget(tabs_);
    auto* chl = new QVBoxLayout(cambiosPage);
    chl->setContentsMargins(2, 2, 2, 2);
    gridCambios_ = gridLectura(cambios_, "grOrdenesCambio", columnasCambios(), cambiosPage);
    // Activating a change-order row opens it in the change-order dialog.
    connect(gridCambios_, &DatasetGrid::activated, this, [this] { abreOrdenCambio(); });
    chl->addWidget(gridCambios_);
    tabs_->addTab(cambiosPage, QStringLiteral("Ordenes de Cambio (Aditivas/Deductivas)"));

    auto* firmas = new QWidget(tabs_);
    auto* fl = new QHBoxLayout(firmas);
    const struct {
        const char* caption;
        const char* field;
    } quienes[] = {{"Elaboró", "Elaboro"}, {"Revisado", "Revisado"}, {"Autorizado", "Autorizado"}};
    for (const auto& q : quienes) {
        auto* grupo = new QGroupBox(L(q.caption), firmas);
        auto* gl = new QGridLayout(grupo);
        auto* persona = named(new QComboBox(grupo), QStringLiteral("cb") + QLatin1String(q.field), L(q.caption));
        // Names can be typed freely, but typed text is not added to the list; personas_ reloads
        // the list for the contract's office.
        persona->setEditable(true);
        persona->setInsertPolicy(QComboBox::NoInsert);
        binder_->bind(persona, QLatin1String(q.field));
        personas_.push_back(persona);
        auto* puesto = named(new QLineEdit(grupo), QStringLiteral("ed") + QLatin1String(q.field) + QStringLiteral("Puesto"),
                             QStringLiteral("Puesto"));
        puesto->setMaxLength(50);
        binder_->bind(puesto, QLatin1String(q.field) + QStringLiteral("Puesto"));
        gl->addWidget(new QLabel(QStringLiteral("Nombre"), grupo), 0, 0);
        gl->addWidget(persona, 0, 1);
        gl->addWidget(new QLabel(QStringLiteral("Puesto"), grupo), 1, 0);
        gl->addWidget(puesto, 1, 1);
        gl->setRowStretch(2, 1);
        fl->addWidget(grupo);
    }
    EnterAvanza::instala(firmas);
    tabs_->addTab(firmas, QStringLiteral("Firmas"));

    auto* fianzas = new QWidget(tabs_);
    auto* fzl = new QGridLayout(fianzas);
    const struct {
        const char* caption;
        const char* field;
    } tipos[] = {{"Fianza Anticipo", "FianzaAnticipo"},
                 {"Fianza Cumplimiento", "FianzaCumplimiento"},
                 {"Fianza Vicios Ocultos", "FianzaViciosOcultos"}};
    int r = 0;
    for (const auto& t : tipos) {
        // Each surety row derives its fields from one base name, e.g. FianzaAnticipo,
        // FianzaAnticipoAfianzadora and FianzaAnticipoVigencia.
        const QString f = QLatin1String(t.field);
        auto* ck = named(new QCheckBox(L(t.caption), fianzas), QStringLiteral("ck") + f, L(t.caption));
        binder_->bind(ck, f);
        auto* afianzadora = named(new QLineEdit(fianzas), QStringLiteral("ed") + f + QStringLiteral("Afianzadora"),
                                  QStringLiteral("Afianzadora"));
        afianzadora->setMaxLength(30);
        binder_->bind(afianzadora, f + QStringLiteral("Afianzadora"));
        auto* vigencia = named(new CampoFecha(fianzas), QStringLiteral("ed") + f + QStringLiteral("Vigencia"),
                               QStringLiteral("Vigencia"));
        binder_->bind(vigencia, f + QStringLiteral("Vigencia"));
        fzl->addWidget(ck, r, 0);
        fzl->addWidget(new QLabel(QStringLiteral("Afianzadora"), fianzas), r, 1);
        fzl->addWidget(afianzadora, r, 2);
        fzl->addWidget(new QLabel(QStringLiteral("Vigencia"), fianzas), r, 3);
        fzl->addWidget(vigencia, r, 4);
        ++r;
    }
    fzl->setColumnStretch(2, 1);
    fzl->setRowStretch(r, 1);
    EnterAvanza::instala(fianzas);
    tabs_->addTab(fianzas, QStringLiteral("Fianzas"));
}

void TfmContratoD::construyeMenus() {
    procesos_ = menuBar()->addMenu(QStringLiteral("&Procesos Especiales"));
    // The action is kept in acAbierto_ so evalua can show it only when the status allows it.
    acAbierto_ = procesos_->addAction(QStringLiteral("Asignar Estatus a \"ABIERTO\""), this, [this] { asignaAbierto(); });
    procesos_->addAction(QStringLiteral("Re-Calcular Monto Comprometido"), this, [this] { recalculaComprometido(); });
    procesos_->addAction(QStringLiteral("Re-Calcular Monto Comprometido (Todos)"), this,
                         [this] { recalculaComprometidoTodos(); });
    procesos_->addAction(QStringLiteral("Re-Calcular Monto Ejercido"), this, [this] { recalculaEjercido(); });
    procesos_->addAction(QStringLiteral("Actualizar en Contratos Estatus vs Presupuesto"), this,
                         [this] { actualizaEstatusPresupuesto(); });
    auto* consultas = menuBar()->addMenu(QStringLiteral("Consultas"));
    // F6 opens the contract balance query.
    consultas->addAction(QStringLiteral("Disponible de Contrato"), this, [this] { disponibleContrato(); })
        ->setShortcut(QKeySequence(Qt::Key_F6));
    auto* documentosMenu = menuBar()->addMenu(QStringLiteral("Documentos"));
    documentosMenu->addAction(QStringLiteral("Documentos Asociados de Contrato"), this, [this] { documentos(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    documentosMenu->addAction(QStringLiteral("Anexos Requeridos de Contrato"), this, [this] { anexos(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    auto* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] { reportesEspeciales(); });
}

// ------------------------------------------------------------------ showing

Dataset& TfmContratoD::nivel(int n) {
    // Any n of 3 or more maps to the sub-sub-account level.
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

ClaveContrato TfmContratoD::clave() const {
    // An empty key means there is no current contract; relee treats an empty Cia that way.
    if (contratos_.recNo() < 0 && !contratos_.isEditing()) return {};
    return {contratos_.text(L("Cia")), contratos_.text(L("Oficina")), contratos_.text(L("Contrato"))};
}

bool TfmContratoD::ejecuta(QDialog& d) {
    // Runs a dialog through ejecuta_ when it is set, otherwise modally with exec, and reports
    // whether it was accepted.
    return ejecuta_ ? ejecuta_(d) : d.exec() == QDialog::Accepted;
}

QWidget* TfmContratoD::datosGenerales() const {
    return general_;
}

bool TfmContratoD::hayContrato() const {
    return contratos_.recNo() >= 0 || contratos_.isEditing();
}

bool TfmContratoD::muestra(const ClaveContrato& c) {
    // When the pending changes are not resolved, the current contract stays, and the result is
    // true so the caller does not report the contract as missing.
    if (!ed_->preguntaGraba()) return true;
    try {
        contratos_.open(QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?"), {c.Cia, c.Oficina, c.Contrato});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
    if (contratos_.isEmpty()) return false;
    abreDetalles();
    refresca();
    return true;
}

// Levels open with no condition of their own; their masters filter them. The datasets open first,
// then the grid columns are applied, then both reception lists are rebuilt for the key (true for
// advances, false for estimates).
void TfmContratoD::abreDetalles() {
    const ClaveContrato k = clave();
    try {
        for (int n = 0; n < 4; ++n)
            nivel(n).open();
        cambios_.open(QString(), {}, {L("Obra"), L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("OrdenCambio")});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    for (DatasetGrid* g : grids_)
        g->aplicaColumnas();
    gridCambios_->aplicaColumnas();
    RecepcionesContrato::construye(gridAnticipos_->query(), k, true);
    gridAnticipos_->reload();
    RecepcionesContrato::construye(gridEstimaciones_->query(), k, false);
    gridEstimaciones_->reload();
}

void TfmContratoD::relee() {
    // The recomputations rewrote the header and the upper levels: read them again, keeping the rows.
    const ClaveContrato k = clave();
    // Reopening would throw away a pending header or level edit, so in those cases the screen is
    // only refreshed.
    if (k.Cia.isEmpty() || contratos_.isEditing() || contratos_.state() == Dataset::State::Insert) {
        refresca();
        return;
    }
    for (int n = 0; n < 4; ++n)
        if (nivel(n).isEditing()) {
            refresca();
            return;
        }
    QVariantList posiciones[5];
    const QStringList campos[5] = {{L("Obra")},
                                   {L("Obra"), L("Cuenta")},
                                   {L("Obra"), L("Cuenta"), L("SubCuenta")},
                                   {L("Obra"), L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")},
                                   {L("Obra"), L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("OrdenCambio")}};
    // Saves the key path of each current row: for example, a sub-account row saves its Obra,
    // Cuenta and SubCuenta values.
    const auto guarda = [&](Dataset& ds, int i) {
        if (ds.recNo() < 0) return;
        for (const QString& c : campos[i])
            posiciones[i] << ds.value(c);
    };
    for (int n = 0; n < 4; ++n)
        guarda(nivel(n), n);
    guarda(cambios_, 4);
    try {
        contratos_.open(QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?"), {k.Cia, k.Oficina, k.Contrato});
        abreDetalles();
        // Levels are located from the top down, so each parent is back on its row before its
        // filtered child is searched.
        for (int n = 0; n < 4; ++n)
            if (!posiciones[n].isEmpty()) nivel(n).locate(campos[n], posiciones[n]);
        if (!posiciones[4].isEmpty()) cambios_.locate(campos[4], posiciones[4]);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresca();
}

void TfmContratoD::refresca() {
    // The loaders run before the binder refresh so the combos already hold the stored values.
    for (auto& f : loaders_)
        f();
    binder_->refresh();
    // Unfocused edits go back to position 0 so long texts show from their start.
    for (QLineEdit* e : general_->findChildren<QLineEdit*>())
        if (!e->hasFocus()) e->setCursorPosition(0);
    lbObra_->setText(QStringLiteral("Obra: ") + codigoNombre(obras_, L("Obra"), L("ObraNombre")));
    muestraRuta({nullptr, lbNombres_[0], lbNombres_[1]}, {{L("Obra"), obras_.text(L("Obra"))},
                                                          {L("Cuenta"), codigoNombre(cuentas_, L("Cuenta"))},
                                                          {L("SubCuenta"), codigoNombre(subCuentas_, L("SubCuenta"))}});
    evalua();
}

void TfmContratoD::evalua() {
    // Nothing is changed while there is no contract.
    if (!hayContrato()) return;
    DerechosContrato d;
    d.agregar = ctx_.usuario.tieneAcceso(AccesoContrato::Agregar);
    d.distribucion = ctx_.usuario.tieneAcceso(AccesoContrato::Distribucion);
    d.ordenesCambio = ctx_.usuario.tieneAcceso(AccesoContrato::OrdenesCambio);
    const bool insertando = contratos_.state() == Dataset::State::Insert;
    // hab_ is derived from the status and the rights, and it gates the controls set below.
    hab_ = habilitacionContrato(contratos_.text(L("Estatus")), d);
    // A contract being inserted is editable by anyone with the add right, even when the status
    // would not allow it.
    general_->setEnabled(hab_.datosGenerales || (insertando && d.agregar));
    // The office can be chosen only while inserting.
    cbOficina_->setEnabled(insertando);
    // The works keep their delete button whatever the enabling.
    grids_[0]->navigator()->button(Navigator::Insert)->setVisible(hab_.altasDistribucion);
    for (int n = 1; n < 4; ++n)
        muestraAltas(grids_[n], hab_.altasDistribucion, hab_.altasDistribucion);
    DatasetTableModel* mm = grids_[3]->model();
    mm->setSoloLectura(!hab_.gridsEditables);
    // The sub-sub-account amounts become editable or read-only from montosEditables.
    for (const char* c : {"Monto", "Dolares"})
        if (DatasetTableModel::Columna* columna = mm->columna(L(c))) columna->soloLectura = !hab_.montosEditables;
    btOrdenCambio_->setVisible(hab_.ordenCambio);
    acAbierto_->setVisible(hab_.asignaAbierto);
}

// ------------------------------------------------------------------ the contract

std::optional<QString> TfmContratoD::pideNumero(AppContext& ctx, QWidget* parent,
                                                const std::function<bool(QDialog&)>& ejecuta) {
    // With automatic numbering, an empty string is returned and nuevo leaves the number unset.
    if (ctx.usuario.tieneAcceso(AccesoContrato::NumeroAutomatico)) return QString();
    TfmVLMValor1 v(ctx.ui, parent);
    v.setWindowTitle(QStringLiteral("Asignar Número de Contrato"));
    const bool ok = ejecuta ? ejecuta(v) : v.exec() == QDialog::Accepted;
    // A cancelled dialog or a blank number gives nullopt, and no contract is started.
    if (!ok) return std::nullopt;
    const QString numero = v.texto().trimmed();
    if (numero.isEmpty()) return std::nullopt;
    return numero;
}

bool TfmContratoD::agrega() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Agregar, ctx_.ui)) return false;
    const std::optional<QString> numero = pideNumero(ctx_, this, ejecuta_);
    if (!numero) return false;
    // A new contract takes the office of the contract on screen, if there is one.
    return nuevo(hayContrato() ? contratos_.text(L("Oficina")) : QString(), *numero);
}

bool TfmContratoD::nuevo(const QString& oficina, const QString& numero) {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Agregar, ctx_.ui)) return false;
    if (!numero.isEmpty()) {
        // A typed number is stored as it stands, so it must be one no other contract holds.
        QString porQue;
        try {
            // VerificaNumeroContrato returns the reason the number cannot be used, with the
            // default company; an empty reason means the number is free.
            porQue = VerificaNumeroContrato(ctx_.db, ctx_.parametros.CiaDefault, numero);
        } catch (const DbError& e) {
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
            return false;
        }
        if (!porQue.isEmpty()) {
            ctx_.ui.beep();
            ctx_.ui.message(porQue);
            return false;
        }
    }
    // ed_->nuevo starts the insert; an Abort while setting the office or number is ignored and the
    // row keeps its defaults.
    if (!ed_->nuevo()) return false;
    try {
        if (!oficina.isEmpty()) contratos_.setValue(L("Oficina"), oficina);
        if (!numero.isEmpty()) contratos_.setValue(L("Contrato"), numero);
    } catch (const Abort&) {
    }
    abreDetalles();
    refresca();
    // The header is enabled at once, before evalua runs for a stored status.
    general_->setEnabled(true);
    edNombre_->setFocus();
    return true;
}

bool TfmContratoD::graba() {
    if (!contratos_.isEditing()) return true;
    // The binder validates the controls and then stores through grabaEncabezado.
    if (!binder_->graba(ctx_.ui, [this](QString* campo) { return grabaEncabezado(campo); })) return false;
    refresca();
    return true;
}

bool TfmContratoD::grabaEncabezado(QString* campo) {
    const bool nuevo = contratos_.state() == Dataset::State::Insert;
    // Storing the header must not read its detail rows again.
    obras_.setMaster(nullptr, {});
    cambios_.setMaster(nullptr, {});
    const bool grabado = grabaRegistro(contratos_, ctx_, QStringLiteral("Error al Grabar Contrato"), campo);
    // The masters are restored before the result is checked, so they are back even after a failed
    // store.
    obras_.setMaster(&contratos_, claveCampos);
    cambios_.setMaster(&contratos_, claveCampos);
    if (!grabado) return false;
    // A new contract is reopened by its key so it shows the stored row, and its details are opened
    // for it.
    if (nuevo) {
        const ClaveContrato k = clave();
        try {
            contratos_.open(QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?"), {k.Cia, k.Oficina, k.Contrato});
        } catch (const DbError& e) {
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        }
        abreDetalles();
    }
    ctx_.avisos.anuncia({contratos_.table().name});
    // Moves the list cursor onto the stored contract.
    marco_->localizaEnLista();
    return true;
}

void TfmContratoD::mueve(Navigator::Button b) {
    // Turns a navigator button into a movement step for the frame.
    marco_->mueve(Navigator::paso(b));
}

bool TfmContratoD::editaEncabezado() {
    try {
        if (contratos_.isEditing()) return true;
        // An empty dataset starts a new contract with no office or number; nuevo still checks the
        // add right.
        if (contratos_.isEmpty()) return nuevo(QString(), QString());
        contratos_.edit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
}

void TfmContratoD::borraContrato() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Borrar, ctx_.ui)) return;
    if (!hayContrato()) return;
    // A contract not yet stored is only cancelled, and the window closes.
    if (contratos_.state() == Dataset::State::Insert) {
        ed_->cancela();
        marco_->cierraSinPreguntar();
        return;
    }
    if (!cerrado(contratos_.text(L("Estatus")))) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Factible Borrar Contrato. Debe estar en Estatus CERRADO ó CANCELADO..."));
        return;
    }
    if (!ctx_.ui.confirm(L("¿ Desea Borrar Contrato ?"), L("Contratos"))) return;
    if (contratos_.isEditing()) contratos_.cancel();
    // The pending edit is dropped before the delete; if EliminaContrato fails, the window stays
    // open on the contract.
    if (!EliminaContrato(ctx_, contratos_)) {
        refresca();
        return;
    }
    ctx_.avisos.anuncia({contratos_.table().name});
    marco_->cierraSinPreguntar();
}

// ------------------------------------------------------------------ supplier

void TfmContratoD::aplicaProveedor(bool alSalir) {
    // The flag blocks a nested call while this one sets values and refreshes; the scope guard
    // clears it on every exit.
    if (aplicandoProveedor_ || !contratos_.isEditing()) return;
    aplicandoProveedor_ = true;
    const auto fin = qScopeGuard([this] { aplicandoProveedor_ = false; });
    const QString oficina = contratos_.text(L("Oficina"));
    const QString tecleada = edProveedor_->text();
    const auto lee = [&](const QString& k) {
        return ctx_.db.exec(L("SELECT Empresa, TipoProveedor, Activo FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                            {oficina, k});
    };
    const auto aplica = [this](const QSqlQuery& q) {
        contratos_.setValue(L("ProveedorNombre"), q.value(0));
        // Only EXTRANJERO sets DOLARES; other supplier types leave Moneda as it is.
        if (q.value(1).toString() == QLatin1String("EXTRANJERO")) contratos_.setValue(L("Moneda"), L("DOLARES"));
    };
    const auto limpia = [this] {
        contratos_.setValue(L("ProveedorNombre"), L("NA"));
        contratos_.setValue(L("Moneda"), L("PESOS"));
    };
    try {
        QSqlQuery q = lee(tecleada);
        if (q.next()) {
            // An active supplier fills the name; an inactive one is refused, and the name and
            // currency are reset to NA and PESOS.
            if (q.value(2).toInt() != 0) {
                aplica(q);
            } else {
                ctx_.ui.beep();
                ctx_.ui.message(L("Proveedor Inactivo. No Factible..."));
                limpia();
            }
        } else {
            limpia();
            // On leaving, a number is tried again padded with zeros to the supplier digits.
            bool esNumero = false;
            const qint64 n = tecleada.trimmed().toLongLong(&esNumero);
            if (alSalir && esNumero && n >= 0) {
                // Pads with zeros to the configured supplier digits: with 6 digits a typed 42
                // becomes 000042, and the padded key is stored only when that supplier exists and
                // is active.
                const QString rellena =
                    QString::number(n).rightJustified(std::max(1, ctx_.parametros.ProveedorDigitos), QLatin1Char('0'));
                QSqlQuery p = lee(rellena);
                if (p.next() && p.value(2).toInt() != 0) {
                    contratos_.setValue(L("Proveedor"), rellena);
                    aplica(p);
                }
            }
        }
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    } catch (const Abort&) {
    }
    // The refresh rewrites the field's text, so the cursor goes back to where the user was typing,
    // within the new length.
    const int cursor = edProveedor_->cursorPosition();
    refresca();
    edProveedor_->setCursorPosition(std::min(cursor, int(edProveedor_->text().size())));
}

void TfmContratoD::seleccionaProveedor() {
    // Selection is blocked only for CERRADO contracts.
    if (hayContrato() && contratos_.text(L("Estatus")) == QLatin1String("CERRADO")) return;
    TfmSelecProv p(ctx_, this);
    p.setOficina(hayContrato() ? contratos_.text(L("Oficina")) : ctx_.parametros.OficinaDefault);
    if (!ejecuta(p)) return;
    const QVariantMap s = p.seleccion();
    // The header goes into edit mode (or a new contract starts) before the values are set.
    if (s.isEmpty() || !editaEncabezado()) return;
    contratos_.setValue(L("Proveedor"), s.value(L("Clave")));
    contratos_.setValue(L("ProveedorNombre"), s.value(L("Empresa")));
    // The binder refresh puts the new key in the field before aplicaProveedor reads it to set the
    // currency.
    binder_->refresh();
    aplicaProveedor(false);
    cbTipoObra_->setFocus();
}

// ------------------------------------------------------------------ works and distribution

bool TfmContratoD::enInsercion() {
    // Detail rows need a stored contract, so this check reports the contract while it is still
    // being inserted.
    if (contratos_.state() != Dataset::State::Insert) return false;
    ctx_.ui.beep();
    ctx_.ui.message(L("El Contrato Aún no está grabado..."));
    return true;
}

bool TfmContratoD::insertaNivel(int n) {
    if (enInsercion()) return false;
    if (!hayContrato()) return false;
    // An account level needs its parent row; faltaCuentaSuperior gets the parent's level index.
    if (n >= 1 && faltaCuentaSuperior(ctx_.ui, n - 1, cuentas_, subCuentas_)) return false;
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Distribucion, ctx_.ui)) return false;
    // A CERRADO contract takes no new works.
    if (n == 0 && contratos_.text(L("Estatus")) == QLatin1String("CERRADO")) return false;
    if (n == 1 && obras_.recNo() < 0) return false;
    // A pending header edit is stored before any detail row is added.
    if (contratos_.isEditing() && !graba()) return false;
    const QString oficina = contratos_.text(L("Oficina"));
    QVariantMap s;
    if (n == 0) {
        TfmSelecObra p(ctx_, this);
        p.setOficina(oficina);
        p.setTipoObra(contratos_.text(L("TipoObra")));
        // Works are offered for the contract's office and type of work, active only; account
        // dialogs are filtered by the current path.
        p.setEstatus(L("ACTIVA"));
        if (!ejecuta(p)) return false;
        s = p.seleccion();
    } else {
        std::unique_ptr<TfmSelecObraCuenta> p;
        if (n == 1) p = std::make_unique<TfmSelecObraCta>(ctx_, this);
        if (n == 2) p = std::make_unique<TfmSelecObraSCta>(ctx_, this);
        if (n == 3) p = std::make_unique<TfmSelecObraSSCta>(ctx_, this);
        p->setOficina(oficina);
        p->setObra(obras_.text(L("Obra")));
        if (n >= 2) p->setCuenta(cuentas_.text(L("Cuenta")));
        if (n >= 3) p->setSubCuenta(subCuentas_.text(L("SubCuenta")));
        if (!ejecuta(*p)) return false;
        s = p->seleccion();
    }
    if (s.isEmpty()) return false;
    Dataset& ds = nivel(n);
    try {
        // The chosen row is appended and stored at once; if the store fails, the row is cancelled.
        ds.append();
        if (n == 0) {
            ds.setValue(L("Obra"), s.value(L("Obra")));
            ds.setValue(L("ObraNombre"), s.value(L("Nombre")));
        } else {
            llenaCuenta(ds, n - 1, s, cuentas_, subCuentas_);
        }
    } catch (const Abort&) {
        if (ds.isEditing()) ds.cancel();
        refresca();
        return false;
    }
    if (!grabaRegistro(ds, ctx_, n == 0 ? QStringLiteral("Error al Grabar Obra de Contrato")
                                        : QStringLiteral("Error al Grabar Cuenta de Contrato"))) {
        ctx_.ui.beep();
        if (ds.isEditing()) ds.cancel();
        refresca();
        return false;
    }
    // A new sub-sub-account changes the contract's totals, so everything is reread; other levels
    // only refresh.
    if (n == 3) relee();
    else refresca();
    return true;
}

bool TfmContratoD::grabaNivel(int n) {
    Dataset& ds = nivel(n);
    if (!ds.isEditing()) return true;
    // The header is stored first, then the grid's row; a sub-sub-account store rereads everything.
    if (!graba()) return false;
    if (!grids_[n]->graba()) return false;
    if (n == 3) relee();
    return true;
}

void TfmContratoD::borraNivel(int n) {
    if (enInsercion()) return;
    Dataset& ds = nivel(n);
    if (ds.isEmpty()) return;
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Distribucion, ctx_.ui)) return;
    static const char* const preguntas[] = {"¿ Desea Borrar Obra de Contrato ?", "¿ Desea Borrar Cuenta de Contrato ?",
                                            "¿ Desea Borrar SubCuenta de Contrato ?",
                                            "¿ Desea Borrar SubSubCuenta de Contrato ?"};
    // The question is picked by level index 0 to 3.
    if (!ctx_.ui.confirm(L(preguntas[n]), L("Contratos"))) return;
    try {
        if (ds.isEditing()) ds.cancel();
        if (n == 3) {
            // Zeroed and stored first: the contract and its works are recomputed without the row.
            ds.edit();
            for (const char* c : {"Monto", "MontoAgregado", "Dolares", "DolaresAgregado", "Ejercido"})
                ds.setValue(L(c), 0);
            ds.post();
        }
        ds.remove();
    } catch (const Abort&) {
        if (ds.isEditing()) ds.cancel();
    } catch (const DbError& e) {
        if (ds.isEditing()) ds.cancel();
        reportaErrorBD(ctx_, QStringLiteral("Error al Borrar Cuenta de Contrato"), e, &ds);
    }
    // Runs after every outcome, so the screen shows what the database now holds.
    relee();
}

// ------------------------------------------------------------------ change orders

TfmContratoAD* TfmContratoD::dialogoCambios() {
    // Only one change-order dialog exists at a time; the previous one is deleted first.
    delete ad_;
    ad_ = new TfmContratoAD(ctx_, cambios_, this);
    // On close, an unstored change order is cancelled and the contract is reread with its new
    // totals.
    connect(ad_, &QDialog::finished, this, [this] {
        if (cambios_.isEditing()) cambios_.cancel();
        relee();
    });
    // open() returns at once; the result comes back through the finished signal.
    ad_->open();
    return ad_;
}

TfmContratoAD* TfmContratoD::agregaOrdenCambio() {
    if (enInsercion()) return nullptr;
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::OrdenesCambio, ctx_.ui)) return nullptr;
    if (subSubCuentas_.recNo() < 0) return nullptr;
    if (contratos_.isEditing() && !graba()) return nullptr;
    if (subSubCuentas_.isEditing() && !grabaNivel(3)) return nullptr;
    try {
        cambios_.append();
        // A new change order takes the path and name of the current sub-sub-account.
        for (const char* c : {"Obra", "Cuenta", "SubCuenta", "SubSubCuenta", "Nombre"})
            cambios_.setValue(L(c), subSubCuentas_.value(L(c)));
    } catch (const Abort&) {
        if (cambios_.isEditing()) cambios_.cancel();
        return nullptr;
    }
    return dialogoCambios();
}

TfmContratoAD* TfmContratoD::abreOrdenCambio() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::OrdenesCambio, ctx_.ui)) return nullptr;
    // Opens the current change-order row; an empty list opens nothing.
    if (cambios_.isEmpty()) return nullptr;
    return dialogoCambios();
}

// ------------------------------------------------------------------ special processes

void TfmContratoD::asignaAbierto() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Agregar, ctx_.ui)) return;
    if (!hayContrato() || contratos_.state() == Dataset::State::Insert) return;
    if (!ctx_.ui.confirm(L("¿ Desea Asignar Estatus de \"ABIERTO\" a Contrato ?"), L("Contrato"))) return;
    const ClaveContrato k = clave();
    try {
        if (!contratos_.isEditing()) contratos_.edit();
        contratos_.setValue(L("Estatus"), L("ABIERTO"));
    } catch (const Abort&) {
        if (contratos_.isEditing()) contratos_.cancel();
        return;
    }
    // The masters are detached while storing, as in grabaEncabezado, and restored before the
    // result is checked.
    obras_.setMaster(nullptr, {});
    cambios_.setMaster(nullptr, {});
    const bool grabado = grabaRegistro(contratos_, ctx_, QStringLiteral("Error al Grabar Contrato"));
    obras_.setMaster(&contratos_, claveCampos);
    cambios_.setMaster(&contratos_, claveCampos);
    if (!grabado) {
        ctx_.ui.beep();
        if (contratos_.isEditing()) contratos_.cancel();
        refresca();
        return;
    }
    // A stored status change is logged with the contract key.
    ctx_.RegistraLogUsuario(L("Asignó Estatus ABIERTO Contrato: ") + k.texto(), false);
    ctx_.avisos.anuncia({contratos_.table().name});
    relee();
    marco_->localizaEnLista();
}

bool TfmContratoD::listoParaProceso() {
    // Processes need a stored contract; a pending header edit is stored first, and a failed store
    // stops the process.
    if (!hayContrato() || contratos_.state() == Dataset::State::Insert) return false;
    return !contratos_.isEditing() || graba();
}

void TfmContratoD::recalculaComprometido() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Distribucion, ctx_.ui)) return;
    if (!listoParaProceso()) return;
    if (!ctx_.ui.confirm(L("¿ Desea Re-Calcular Monto Comprometido de este Contrato ?"), L("Contrato"))) return;
    RecalculaComprometidoContrato(ctx_, clave());
    ctx_.avisos.anuncia({contratos_.table().name});
    relee();
}

void TfmContratoD::recalculaComprometidoTodos() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Distribucion, ctx_.ui)) return;
    if (!listoParaProceso()) return;
    if (!ctx_.ui.confirm(L("¿ Desea Re-Calcular Monto Comprometido de TODOS los Contratos ?"), L("Contrato"))) return;
    // On failure the screen is only reread; on success the user is told and the window closes.
    if (!RecalculaComprometidoContratos(ctx_)) {
        relee();
        return;
    }
    ctx_.avisos.anuncia({contratos_.table().name});
    relee();
    ctx_.ui.beep();
    ctx_.ui.message(L("Proceso Terminado"));
    marco_->cierraSinPreguntar();
}

void TfmContratoD::recalculaEjercido() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Distribucion, ctx_.ui)) return;
    if (!listoParaProceso()) return;
    if (!ctx_.ui.confirm(L("¿ Desea Re-Calcular Monto Ejercido de Contrato ?"), L("Contrato"))) return;
    RecalculaEjercidoContrato(ctx_, clave());
    ctx_.avisos.anuncia({contratos_.table().name});
    relee();
}

void TfmContratoD::actualizaEstatusPresupuesto() {
    if (!listoParaProceso()) return;
    if (!ctx_.ui.confirm(L("¿ Desea Actualizar en Contrato Estatus vs Presupuesto ?"), L("Contrato"))) return;
    ActualizaTotalesContrato(ctx_, clave());
    ctx_.avisos.anuncia({contratos_.table().name});
    relee();
}

// ------------------------------------------------------------------ queries, documents, reports

void TfmContratoD::disponibleContrato() {
    if (!hayContrato() || contratos_.state() == Dataset::State::Insert) return;
    TfmRecCC::muestra(ctx_, clave(), this);
}

void TfmContratoD::documentos() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Documentos, ctx_.ui)) return;
    if (!listoParaProceso()) return;
    TfmContratoDoc::abre(ctx_, clave(), this);
}

void TfmContratoD::anexos() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Documentos, ctx_.ui)) return;
    if (!listoParaProceso()) return;
    TfmContratoAnexo::abre(ctx_, clave(), this);
    relee();
}

int TfmContratoD::nivelConsulta() const {
    // Returns 4 for a current work row, 1 to 3 for the account level shown, and 0 when there is
    // nothing to query.
    if (tabs_->currentIndex() == TabObras) return obras_.recNo() >= 0 ? 4 : 0;
    if (tabs_->currentIndex() != TabCuentas) return 0;
    const int n = tabsCuentas_->currentIndex() + 1; // 1 account, 2 sub-account, 3 sub-sub-account
    const Dataset& ds = n == 1 ? cuentas_ : n == 2 ? subCuentas_ : subSubCuentas_;
    return ds.recNo() >= 0 ? n : 0;
}

void TfmContratoD::consultaSaldo() {
    const int n = nivelConsulta();
    if (n == 0 || contratos_.state() == Dataset::State::Insert) return;
    const QString obra = obras_.text(L("Obra"));
    // For example n = 2 passes the work, account and sub-account and leaves the sub-sub-account
    // empty; n = 4 passes only the work.
    const QString cuenta = n <= 3 ? cuentas_.text(L("Cuenta")) : QString();
    const QString subCuenta = n == 2 || n == 3 ? subCuentas_.text(L("SubCuenta")) : QString();
    const QString subSubCuenta = n == 3 ? subSubCuentas_.text(L("SubSubCuenta")) : QString();
    TfmContratoSaldo::abre(ctx_, clave(), n, obra, cuenta, subCuenta, subSubCuenta, this);
}

void TfmContratoD::reportesEspeciales() {
    if (!VerificaAcceso(ctx_.usuario, AccesoContrato::Reportes, ctx_.ui)) return;
    if (!listoParaProceso()) return;
    // Offers the reports registered for the contract detail, with the contract key as text.
    abreReportesRegistrados(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::DetalleContrato, clave().texto());
}

DatasetGrid* TfmContratoD::gridActual() const {
    switch (tabs_->currentIndex()) {
    case TabObras:
        return grids_[0];
    case TabCuentas:
        // The sub-tab index 0 to 2 maps to level grids 1 to 3.
        return grids_[tabsCuentas_->currentIndex() + 1];
    case TabOrdenesCambio:
        return gridCambios_;
    default:
        return nullptr;
    }
}

void TfmContratoD::exporta() {
    // The reception lists export themselves; tabs with no grid (signatures, sureties) export
    // nothing.
    if (tabs_->currentIndex() == TabAnticipos) {
        gridAnticipos_->exportData();
        return;
    }
    if (tabs_->currentIndex() == TabEstimaciones) {
        gridEstimaciones_->exportData();
        return;
    }
    DatasetGrid* g = gridActual();
    if (!g) return;
    exportaDatos(this, ctx_, *g->model(), windowTitle());
}

void TfmContratoD::closeEvent(QCloseEvent* event) {
    // The frame has asked about pending changes before the window gets here.
    if (ad_) ad_->close();
    // The change-order dialog closes first, then any pending edit is discarded before the base
    // close.
    ed_->cancela();
    TfmBase::closeEvent(event);
}

} // namespace krv3
