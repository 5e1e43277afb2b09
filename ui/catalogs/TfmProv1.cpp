/*
 * The supplier detail dialog lays out a "Detalle" tab as a two-column grid of captioned editors
 * and a "Registro" tab of stamp labels, all bound through binder_ to the supplier dataset ds_.
 * Edits run through ed_ (EdicionRegistro) wrapped by marco_ (MarcoEdicion), which the navigator
 * drives. The frame's cursor callback reloads the record by office and key each time the catalog
 * list moves. After every change ed_ reports, refresh repaints the bound widgets and adjusts the
 * catalog combos and the office combo to the record's state. The documents and reports menu
 * entries check their access positions when triggered, before opening or asking for anything.
 */
#include "ui/catalogs/TfmProv1.h"

#include "core/catalogs/Catalogos.h"
#include "core/common/Fechas.h"
#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/reports/ReportModulos.h"
#include "core/session/Accesos.h"
#include "ui/catalogs/ProveedorGrid.h"
#include "ui/catalogs/TfmProvDoc.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/Navigator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Formats a stored time with the long hour format of FormatosFecha; used for the two "Hora" stamps
// of the "Registro" tab.
QString timeText(const QVariant& v) {
    return Formato::horaSello(v, FormatosFecha().horaLarga);
}
// Converts the stored value through Money before formatting, so the three balance labels share the
// currency text of the rest of the program.
QString moneyText(const QVariant& v) {
    return Formato::importe(Money::fromVariant(v));
}
// Shows the average survey rating with two decimals.
QString ratingText(const QVariant& v) {
    return Formato::numero(v.toDouble(), 2);
}

// Text columns of the "Detalle" tab, in screen order, with their captions.
struct Texto {
    const char* field;
    const char* caption;
};
// Twenty-seven plain text fields placed in this order after Empresa. The captions hold UTF-8
// accents, which is why they go through QString::fromUtf8 when used.
const Texto Textos[] = {
    {"Contacto", "Contacto"},
    {"ContactoPuesto", "Puesto de Contacto"},
    {"RepresentanteLegal", "Representante Legal"},
    {"Direccion", "Dirección"},
    {"Colonia", "Colonia"},
    {"CP", "C.P."},
    {"Telefono", "Teléfono"},
    {"Fax", "Fax"},
    {"Celular", "Celular"},
    {"Nextel", "Nextel"},
    {"Email", "Email"},
    {"Web", "Web"},
    {"HorarioTrabajo", "Horario de Trabajo"},
    {"RFC", "R.F.C."},
    {"CLABE", "CLABE"},
    {"CuentaBancaria", "Cuenta Bancaria"},
    {"Depositos", "Depósitos"},
    {"ChequePara", "Cheque Para"},
    {"Idioma", "Idioma"},
    {"Servicio", "Servicio que Ofrece"},
    {"Codigo", "Código Especial"},
    {"Cuenta", "Cuenta"},
    {"SubCuenta", "SubCuenta"},
    {"CuentaAntic", "Cuenta Anticipos"},
    {"SubCuentaAntic", "SubCuenta Anticipos"},
    {"CuentaC", "Cuenta C"},
    {"SubCuentaC", "SubCuenta C"},
};
} // namespace

// ds_ is declared before ed_, so it is built first; ed_ takes ds_ by reference and would see an
// unconstructed dataset if that order were swapped.
TfmProv1::TfmProv1(AppContext& ctx, ListCursor* list, QWidget* parent)
    : DialogoDetalle(parent), ctx_(ctx), list_(list), ds_(ctx, QStringLiteral("KRVProveedor")),
      ed_(ctx, ds_, QStringLiteral("Proveedores")) {
    setObjectName(QStringLiteral("TfmProv1"));
    setWindowTitle(QStringLiteral("Detalle de Proveedores"));
    setModal(true);
    // Created before any of the helper lambdas below, since each one binds its widget as it is
    // made.
    binder_ = new FieldBinder(ds_, this);
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QAction* docs =
        menu->addMenu(QStringLiteral("Documentos"))
            ->addAction(QStringLiteral("Documentos Asociados a Proveedor"), this, &TfmProv1::documentos);
    docs->setObjectName(QStringLiteral("miDocumentos"));
    QMenu* reportesMenu = menu->addMenu(QStringLiteral("&Reportes"));
    acReportes_ = reportesMenu->addAction(QStringLiteral("&Reportes Especiales"));
    acReportes_->setObjectName(QStringLiteral("miReportesEspeciales"));
    // Access position ReportesProveedores is checked on every trigger, not once, so a refused user
    // gets the message each time and no signal is emitted.
    connect(acReportes_, &QAction::triggered, this, [this] {
        if (VerificaAcceso(ctx_.usuario, Acceso::ReportesProveedores, ctx_.ui))
            emit reportesSolicitados(this, ReporteModulo::DetalleProveedor, QStringLiteral("Table taProv"));
    });
    layout->setMenuBar(menu);

    // Insert, delete, post and cancel are on this navigator, unlike the read-only ledger; it is
    // wired to the edit frame at the end of the constructor.
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                   Navigator::Cancel,
                               this);
    layout->addWidget(navigator_);

    auto* tabs = new QTabWidget(this);
    auto* detalle = new QWidget(tabs);
    detalle->setObjectName(QStringLiteral("tsDetalle"));
    auto* dg = new QGridLayout(detalle);
    // Shared placement cursor: each place call fills the next label/widget pair across two column
    // pairs. The first widget goes to grid cells (0,0)-(0,1), the second to (0,2)-(0,3), and the
    // third wraps to row 1. The order of the place calls is therefore the screen order.
    int row = 0, col = 0;
    const auto place = [&](const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, detalle);
        dg->addWidget(l, row, col * 2);
        dg->addWidget(w, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
        return l;
    };
    // Line edit named "ed" plus the field (for example "edContacto"), bound to that field and
    // placed with its caption.
    const auto edit = [&](const char* field, const QString& caption) {
        auto* e = named(new QLineEdit(detalle), QStringLiteral("ed") + QLatin1String(field), caption);
        binder_->bind(e, QLatin1String(field));
        place(caption, e);
        return e;
    };
    const auto combo = [&](const char* field, const QString& caption, const QStringList& items) {
        auto* c = named(new QComboBox(detalle), QStringLiteral("cb") + QLatin1String(field), caption);
        c->addItems(items);
        binder_->bind(c, QLatin1String(field));
        place(caption, c);
        return c;
    };
    // The catalog list is read once here. On a database error the error is reported and the combo
    // is built empty, so the dialog still opens. Each such combo is recorded in lists_ so refresh
    // can add stored values the catalog does not list.
    const auto table = [&](const char* field, const QString& caption, QStringList (*catalogo)(Database&)) {
        QStringList items;
        try {
            items = catalogo(ctx_.db);
        } catch (const DbError& e) {
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        }
        QComboBox* c = combo(field, caption, items);
        lists_.emplace_back(c, QLatin1String(field));
        return c;
    };

    // Kept in cbOficina_ because refresh enables it only while inserting.
    cbOficina_ = table("Oficina", QStringLiteral("Oficina"), oficinas);
    // The key is shown bound but read-only; it is never typed in this dialog.
    edClave_ = named(new QLineEdit(detalle), QStringLiteral("edClave"), QStringLiteral("Clave"));
    edClave_->setReadOnly(true);
    binder_->bind(edClave_, QStringLiteral("Clave"));
    place(QStringLiteral("Clave"), edClave_);
    edEmpresa_ = edit("Empresa", QStringLiteral("Empresa"));
    for (const Texto& t : Textos)
        edit(t.field, QString::fromUtf8(t.caption));
    table("Ciudad", QStringLiteral("Ciudad"), ciudades);
    table("Estado", QStringLiteral("Estado"), estados);
    table("Pais", QStringLiteral("País"), paises);
    table("TipoProveedor", QStringLiteral("Tipo de Proveedor"), tiposProveedor);
    table("TipoDocumento", QStringLiteral("Tipo de Documento"), tiposDocumentoProveedor);
    combo("Clase", QStringLiteral("Clase"),
          {QStringLiteral("NACIONAL"), QStringLiteral("EXTRANJERO"), QStringLiteral("GLOBAL")});
    combo("FormaPago", QStringLiteral("Forma de Pago"),
          {QStringLiteral("Transferencia"), QStringLiteral("Cheque"), QStringLiteral("Efectivo")});
    // Payment term bounded from 0 to 3650.
    auto* sePlazo = named(new QSpinBox(detalle), QStringLiteral("sePlazo"), QStringLiteral("Plazo"));
    sePlazo->setRange(0, 3650);
    binder_->bind(sePlazo, QStringLiteral("Plazo"));
    place(QStringLiteral("Plazo"), sePlazo);
    // real only creates and binds the percentage field; placing it with its caption is left to the
    // caller.
    place(QStringLiteral("% IVA"), real(detalle, "IvaDefault", QStringLiteral("% IVA")));
    place(QStringLiteral("% Ret.IVA"), real(detalle, "RetencionIva", QStringLiteral("% Ret.IVA")));
    place(QStringLiteral("% Ret.ISR"), real(detalle, "RetencionISR", QStringLiteral("% Ret.ISR")));
    // Each check box carries its own caption, so its grid label is left empty.
    for (const auto& [field, caption] :
         {std::pair{"Activo", "Activo"}, std::pair{"LeyendaEspecial", "Leyenda Especial"}}) {
        auto* ck = named(new QCheckBox(QString::fromUtf8(caption), detalle),
                         QStringLiteral("ck") + QLatin1String(field), QString::fromUtf8(caption));
        binder_->bind(ck, QLatin1String(field));
        place(QString(), ck);
    }
    // Read-only label named "lb" plus the field, filled through the binder with the given
    // formatter.
    const auto label = [&](QWidget* parent, const char* field, const QString& caption,
                           std::function<QString(const QVariant&)> f) {
        auto* l = named(new QLabel(parent), QStringLiteral("lb") + QLatin1String(field), caption);
        binder_->bindLabel(l, QLatin1String(field), std::move(f));
        return l;
    };
    place(QStringLiteral("Saldo PESOS"),
          label(detalle, "SaldoPesos", QStringLiteral("Saldo PESOS"), moneyText));
    place(QStringLiteral("Saldo DOLARES"),
          label(detalle, "SaldoDolares", QStringLiteral("Saldo DOLARES"), moneyText));
    place(QStringLiteral("Saldo EUROS"),
          label(detalle, "SaldoEuros", QStringLiteral("Saldo EUROS"), moneyText));
    {
        // The survey results are shown only to users with position 35.
        auto* ultima = label(detalle, "UltimaEncuesta", QStringLiteral("Ult.Encuesta"), Formato::fechaSello);
        auto* calif = label(detalle, "CalificacionPromedio", QStringLiteral("Calif.Prom."), ratingText);
        // Holds both the two value labels and the two caption labels that place returned, so
        // hiding covers both grid cells. Visibility is decided once, at construction, from the
        // current user's access.
        encuesta_ = {ultima, calif, place(QStringLiteral("Ult.Encuesta"), ultima),
                     place(QStringLiteral("Calif.Prom."), calif)};
        const bool visible = ctx_.usuario.tieneAcceso(Acceso::EncuestasProveedor);
        for (QWidget* w : encuesta_)
            w->setVisible(visible);
    }
    // The long detail grid sits in a scroll area; setWidgetResizable lets it stretch to the
    // dialog's width.
    auto* scroll = new QScrollArea(tabs);
    scroll->setWidget(detalle);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tabs->addTab(scroll, QStringLiteral("Detalle"));

    auto* registro = new QWidget(tabs);
    registro->setObjectName(QStringLiteral("tsRegistro"));
    auto* rf = new QFormLayout(registro);
    // One form row per stamp: a caption and a bound read-only label.
    const auto stamp = [&](const char* caption, const char* field,
                           std::function<QString(const QVariant&)> f) {
        rf->addRow(QString::fromUtf8(caption),
                   label(registro, field, QString::fromUtf8(caption), std::move(f)));
    };
    stamp("Fecha Alta", "FechaAlta", Formato::fechaSello);
    stamp("Hora", "FechaAltaHora", timeText);
    stamp("Capturó", "Capturo", {});
    stamp("Ultimo Cambio", "UltimoCambio", Formato::fechaSello);
    stamp("Hora", "UltimoCambioHora", timeText);
    stamp("Capturó Cambio", "CapturoCambio", {});
    stamp("Ult.Movimiento", "UltimoMov", Formato::fechaSello);
    tabs->addTab(registro, QStringLiteral("Registro"));
    layout->addWidget(tabs, 1);

    // Enter moves to the next field.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // Texts ed_ uses when a post or a delete fails.
    ed_.setMensajeGrabar(QStringLiteral("Error al Grabar Proveedor"));
    ed_.setMensajeBorrar(QStringLiteral("Error al Borrar Proveedor"));
    // Built at the moment of asking from the record then loaded, so the question names the
    // supplier about to be deleted, for example "¿ Desea Borrar el Proveedor 01-00042 ?".
    ed_.setPreguntaBorrar([this] {
        return QStringLiteral("¿ Desea Borrar el Proveedor ") + ds_.text(QStringLiteral("Oficina")) +
               QLatin1Char('-') + ds_.text(QStringLiteral("Clave")) + QStringLiteral(" ?");
    });
    // Every change ed_ reports (load, insert, post, cancel) repaints the widgets through refresh.
    ed_.setAlCambiar([this] { refresh(); });
    // The frame is built after ed_ is configured, and receives the binder it shares with the
    // widgets.
    marco_ = new MarcoEdicion(ed_, this, binder_);
    marco_->setPrimerCampo(edEmpresa_);
    // The frame follows the catalog list's Oficina and Clave. On each move the record is read
    // fresh by that key. If it no longer exists, the user hears a beep and a message, and the
    // frame closes without asking about pending edits.
    marco_->setCursor(list_, {QStringLiteral("Oficina"), QStringLiteral("Clave")}, [this] {
        const QString oficina = list_->value(QStringLiteral("Oficina")).toString();
        const QString clave = list_->value(QStringLiteral("Clave")).toString();
        if (!muestra(oficina, clave)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Existe Proveedor: ") + oficina + QLatin1Char('-') + clave);
            marco_->cierraSinPreguntar();
        }
    });
    marco_->conecta(navigator_, true);
    setMarco(marco_);
    resize(860, 720);
}

TfmProv1::~TfmProv1() = default;

// Percentage field with ReglaNumero::porcentaje, named "ed" plus the field and bound to it.
CampoNumero* TfmProv1::real(QWidget* parent, const char* field, const QString& caption) {
    auto* e = named(new CampoNumero(ReglaNumero::porcentaje(), parent),
                    QStringLiteral("ed") + QLatin1String(field), caption);
    binder_->bind(e, QLatin1String(field));
    return e;
}

// The binder refresh runs first, so the combos already show the record's values before the fix-ups
// below look at them.
void TfmProv1::refresh() {
    binder_->refresh();
    // A stored value missing from its catalog list is still shown as it is.
    for (auto& [combo, field] : lists_) {
        // With no record open there is nothing to check.
        if (ds_.state() == Dataset::State::Inactive) continue;
        const QString v = ds_.text(field);
        // Example: a stored Ciudad that the catalog table no longer lists is added to that combo
        // and selected, rather than shown blank.
        if (!v.isEmpty() && combo->findText(v) < 0) {
            combo->addItem(v);
            combo->setCurrentText(v);
        }
    }
    // The office is part of the key: chosen when the supplier is created only.
    cbOficina_->setEnabled(ds_.state() == Dataset::State::Insert);
}

// Opens through ed_ with a parameterized filter on both key fields; the result is whether ed_
// found the record.
bool TfmProv1::muestra(const QString& oficina, const QString& clave) {
    return ed_.abre(QStringLiteral("Oficina = ? AND Clave = ?"), {oficina, clave});
}

// Delegates to the frame, which holds the access and pending-edit checks for insert, post and
// delete.
bool TfmProv1::nuevo() {
    return marco_->nuevo();
}

bool TfmProv1::graba() {
    return marco_->graba();
}

void TfmProv1::borra() {
    marco_->borra();
}

// Checks access position DocumentosProveedor first. Documents need a stored supplier, so an empty
// dataset or an unsaved new record opens nothing. The documents window is modal and shares ds_ as
// its supplier.
void TfmProv1::documentos() {
    if (!VerificaAcceso(ctx_.usuario, Acceso::DocumentosProveedor, ctx_.ui)) return;
    if (ds_.isEmpty() || ds_.state() == Dataset::State::Insert) return;
    TfmProvDoc dialog(ctx_, ds_, this);
    dialog.exec();
}

} // namespace krv3
