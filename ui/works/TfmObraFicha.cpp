/*
 * Builds the modal detail window of one budget control sheet over the dataset of sheets it is
 * handed. The editable fields (remarks, date, committed amount, change-order reference, the three
 * signatures and their posts) go through a FieldBinder; every other value is a label filled by a
 * closure kept in loaders_. An EdicionRegistro and a MarcoEdicion wrap the same dataset for
 * posting, cancelling, deleting and moving, and the navigator's buttons are routed to them. Each
 * change, move, post or refresh ends in refresh(), which reloads the binder and then runs every
 * loader so the labels follow the current row. The report and delete commands check the user's
 * access before acting.
 */
#include "ui/works/TfmObraFicha.h"

#include "core/catalogs/Catalogos.h"
#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/reports/ReportModulos.h"
#include "core/session/Accesos.h"
#include "core/works/ObraReportes.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/EnterAvanza.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/Navigator.h"
#include "ui/common/NumberDelegate.h"
#include "ui/reports/AbreReportes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace krv3 {

namespace {

// Captions and field names are written as UTF-8 literals with accented characters, so they are
// decoded with fromUtf8 rather than as Latin-1.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Caption handed to the sheet's EdicionRegistro in the constructor.
const char* const Caption = "Ficha de Control Presupuestal";

// Turns the stored value into Money first, then formats it with the number of decimals amounts are
// stored with.
QString monto(const QVariant& v) {
    return Formato::importe(Money::fromVariant(v), Formato::DecimalesGuardados);
}

// A command whose module is not installed yet: shown, disabled, and saying why.
QPushButton* botonPendiente(QWidget* parent, const QString& caption) {
    auto* b = named(new QPushButton(caption, parent), QString(), caption);
    b->setEnabled(false);
    b->setToolTip(QStringLiteral("Disponible cuando se instale ese módulo"));
    return b;
}

} // namespace

// ds_ and filas_ both refer to the dataset handed in; filas_ is the cursor MarcoEdicion walks, so
// moving in this window moves that dataset, which is shared with the caller.
TfmObraFicha::TfmObraFicha(AppContext& ctx, Dataset& fichas, QWidget* parent)
    : DialogoDetalle(parent), ctx_(ctx), ds_(fichas), filas_(fichas), ed_(ctx, fichas, L(Caption)) {
    setObjectName(QStringLiteral("TfmObraFicha"));
    setWindowTitle(QStringLiteral("Detalle de Ficha de Control Presupuestal"));
    setModal(true);
    // Created before any field is built, because the edit lambda and the direct bind calls below
    // register with it at once.
    binder_ = new FieldBinder(ds_, this);
    auto* layout = new QVBoxLayout(this);

    // A read-only value of the sheet: a stored field or one of the rules' calculated amounts.
    const auto valor = [this](QWidget* parent, const char* name, const char* caption, const char* field,
                              bool esMonto) {
        auto* l = named(new QLabel(parent), QLatin1String(name), L(caption));
        if (esMonto) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString f = L(field);
        // The label is not filled here but by a loader run on every refresh. A value calculated by
        // the rules wins; the stored field is read only when calc returns an invalid QVariant. For
        // example, if calc("PresupuestoTotal") is invalid, value("PresupuestoTotal") is shown, and
        // because it is an amount it passes through monto().
        loaders_.push_back([this, l, f, esMonto] {
            const QVariant c = ds_.calc(f);
            const QVariant v = c.isValid() ? c : ds_.value(f);
            l->setText(esMonto ? monto(v) : v.toString());
        });
        return l;
    };
    // Unlike valor, a line edit is bound, so the binder both loads it from the row and writes
    // typed text back to the field.
    const auto edit = [this](QWidget* parent, const char* name, const char* caption, const char* field) {
        auto* e = named(new QLineEdit(parent), QLatin1String(name), L(caption));
        binder_->bind(e, L(field));
        return e;
    };

    auto* bar = new QHBoxLayout;
    auto* top = new QFormLayout;
    // Sheet number, office and work are shown but never typed in this window.
    top->addRow(QStringLiteral("# Ficha"), valor(this, "lbNumFicha", "# Ficha", "NumFicha", false));
    top->addRow(QStringLiteral("Oficina"), valor(this, "lbOficina", "Oficina", "Oficina", false));
    top->addRow(QStringLiteral("Obra"), valor(this, "lbObra", "Obra", "Obra", false));
    bar->addLayout(top);
    auto* reportes = named(new QPushButton(QStringLiteral("Reportes"), this), QStringLiteral("bbReportes"),
                           QStringLiteral("Reportes"));
    connect(reportes, &QPushButton::clicked, this, &TfmObraFicha::reportes);
    bar->addWidget(reportes);
    // There is no Insert button: this window only walks, posts, cancels, refreshes and deletes
    // rows of the dataset it was given.
    navigator_ = new Navigator(Navigator::Movement | Navigator::Delete | Navigator::Post | Navigator::Cancel |
                                   Navigator::Refresh,
                               this);
    navigator_->setObjectName(QStringLiteral("nvFicha"));
    bar->addWidget(navigator_);
    auto* cerrar = named(new QPushButton(QStringLiteral("Cerrar"), this), QStringLiteral("bbCerrar"),
                         QStringLiteral("Cerrar"));
    bar->addWidget(cerrar);
    layout->addLayout(bar);

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    form->addRow(QStringLiteral("Comentario"), edit(body, "edComentario", "Comentario", "Comentario"));
    form->addRow(QStringLiteral("Presupuesto Original"),
                 valor(body, "lbPresupuestoOriginal", "Presupuesto Original", "PresupuestoOriginal", true));
    form->addRow(QStringLiteral("Presupuesto Agregado"),
                 valor(body, "lbPresupuestoAgregado", "Presupuesto Agregado", "PresupuestoAgregado", true));
    form->addRow(QStringLiteral("Presupuesto Total"),
                 valor(body, "lbPresupuestoTotal", "Presupuesto Total", "PresupuestoTotal", true));
    auto* fecha = named(new CampoFecha(body), QStringLiteral("deFecha"), QStringLiteral("Fecha"));
    binder_->bind(fecha, L("Fecha"));
    form->addRow(QStringLiteral("Fecha"), fecha);
    // The committed amount is typed with the amount rule of CampoNumero; the balances around the
    // contract below are labels, read again on each refresh.
    auto* acumulado = named(new CampoNumero(ReglaNumero::importe(), body), QStringLiteral("edMontoAcumulado"),
                            QStringLiteral("Monto Comprometido a la fecha"));
    binder_->bind(acumulado, L("MontoAcumulado"));
    form->addRow(QStringLiteral("Monto Comprometido a la fecha"), acumulado);
    form->addRow(QStringLiteral("Saldo Disponible a la fecha (antes del presente Contrato)"),
                 valor(body, "lbDisponibleAntesContrato",
                       "Saldo Disponible a la fecha (antes del presente Contrato)", "DisponibleAntesContrato",
                       true));
    form->addRow(QStringLiteral("Monto Comprometido despúes del presente Contrato"),
                 valor(body, "lbMontoAcumuladoDespuesContrato",
                       "Monto Comprometido despúes del presente Contrato", "MontoAcumuladoDespuesContrato",
                       true));
    form->addRow(QStringLiteral("Saldo Disponible de la Obra a la fecha (después del presente Contrato)"),
                 valor(body, "lbDisponibleDespuesContrato",
                       "Saldo Disponible de la Obra a la fecha (después del presente Contrato)",
                       "DisponibleDespuesContrato", true));

    auto* contrato = new QGroupBox(QStringLiteral("Contrato"), body);
    auto* cf = new QFormLayout(contrato);
    cf->addRow(QStringLiteral("Cía."), valor(contrato, "lbCia", "Cía.", "Cia", false));
    cf->addRow(QStringLiteral("Contrato"), valor(contrato, "lbContrato", "Contrato", "Contrato", false));
    cf->addRow(QStringLiteral("Nombre de Contrato"),
               valor(contrato, "lbNombreContrato", "Nombre de Contrato", "NombreContrato", false));
    cf->addRow(QStringLiteral("Proveedor"), valor(contrato, "lbProveedor", "Proveedor", "Proveedor", false));
    cf->addRow(QStringLiteral("Nombre de Proveedor"),
               valor(contrato, "lbProveedorNombre", "Nombre de Proveedor", "ProveedorNombre", false));
    cf->addRow(QStringLiteral("Monto Contrato"), valor(contrato, "lbMonto", "Monto Contrato", "Monto", true));
    // Contract and change-order values can only be shown here; choosing them stays disabled.
    cf->addRow(QString(), botonPendiente(contrato, QStringLiteral("Selecciona Contrato")));
    cf->addRow(QStringLiteral("Ord.Cambio"),
               valor(contrato, "lbOrdenCambio", "Ord.Cambio", "OrdenCambio", false));
    cf->addRow(QStringLiteral("Ord.Cambio Monto"),
               valor(contrato, "lbOrdenCambioMonto", "Ord.Cambio Monto", "OrdenCambioMonto", true));
    cf->addRow(QStringLiteral("Tipo"),
               valor(contrato, "lbOrdenCambioTipo", "Tipo", "OrdenCambioTipo", false));
    cf->addRow(QStringLiteral("Ord.Cambio Referencia"),
               edit(contrato, "edOrdenCambioReferencia", "Ord.Cambio Referencia", "OrdenCambioReferencia"));
    cf->addRow(QString(), botonPendiente(contrato, QStringLiteral("Selecciona Orden de Cambio de Contrato")));
    form->addRow(contrato);

    // The persons offered for the signatures.
    QStringList personas;
    // If the persons cannot be read, the error is shown and each signature combo keeps only its
    // empty entry; the window still opens.
    try {
        personas = krv3::personas(ctx_.db);
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
    auto* firmas = new QHBoxLayout;
    // Each group pairs a caption, the field bound to the person combo, and the field of that
    // person's post, e.g. "Solicitó" binds Solicito and SolicitoPuesto.
    const struct {
        const char* titulo;
        const char* campo;
        const char* puesto;
    } grupos[] = {{"Solicitó", "Solicito", "SolicitoPuesto"},
                  {"Autorizó", "Autorizo", "AutorizoPuesto"},
                  {"Vo.Bo.", "VoBo", "VoBoPuesto"}};
    for (const auto& g : grupos) {
        auto* box = new QGroupBox(L(g.titulo), body);
        auto* f = new QFormLayout(box);
        auto* persona = named(new QComboBox(box), QStringLiteral("cb") + QLatin1String(g.campo), L(g.titulo));
        // The empty first entry lets a sheet carry no signature.
        persona->addItem(QString()); // no signature yet
        persona->addItems(personas);
        persona->setMaxVisibleItems(15);
        binder_->bind(persona, L(g.campo));
        f->addRow(persona);
        f->addRow(QStringLiteral("Puesto"),
                  edit(box, (QStringLiteral("ed") + QLatin1String(g.puesto)).toLatin1().constData(), "Puesto",
                       g.puesto));
        firmas->addWidget(box);
    }
    form->addRow(firmas);

    // Disabled as a whole: the capture and change stamps are audit values only shown.
    auto* registro = new QGroupBox(QStringLiteral("Registro"), body);
    registro->setEnabled(false);
    auto* rf = new QFormLayout(registro);
    rf->addRow(QStringLiteral("Capturó"), valor(registro, "lbCapturo", "Capturó", "Capturo", false));
    // Builds one label from a date field and a time field, shown as the date, two spaces, then the
    // time as HH:mm.
    const auto sello = [this, registro](const char* name, const char* caption, const char* fecha,
                                        const char* hora) {
        auto* l = named(new QLabel(registro), QLatin1String(name), L(caption));
        const QString f = L(fecha), h = L(hora);
        loaders_.push_back([this, l, f, h] {
            l->setText(Formato::fechaSello(ds_.value(f)) + QStringLiteral("  ") +
                       Formato::horaSello(ds_.value(h), QStringLiteral("HH:mm")));
        });
        return l;
    };
    rf->addRow(QStringLiteral("Fecha Alta"),
               sello("lbFechaAlta", "Fecha Alta", "FechaAlta", "FechaAltaHora"));
    rf->addRow(QStringLiteral("Capturó Cambio"),
               valor(registro, "lbCapturoCambio", "Capturó Cambio", "CapturoCambio", false));
    rf->addRow(QStringLiteral("Ultimo Cambio"),
               sello("lbUltimoCambio", "Ultimo Cambio", "UltimoCambio", "UltimoCambioHora"));
    form->addRow(registro);
    layout->addWidget(body, 1);
    EnterAvanza::instala(body);

    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    ed_.setMensajeGrabar(QStringLiteral("Error al Grabar Ficha de Obra"));
    ed_.setPreguntaBorrar([] { return QStringLiteral("¿ Desea Eliminar Ficha ?"); });
    // After the editor changes the record, the binder and labels are read again.
    ed_.setAlCambiar([this] { refresh(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    // Walking the work's sheets saves the one being edited without asking.
    marco_->setCursor(&filas_, {}, [this] { refresh(); });
    marco_->setMueveGrabando(true);
    setMarco(marco_);
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) {
        // Movement is a mask of the first, prior, next and last buttons, so it is tested with &;
        // Navigator::paso turns the button into the step handed to the frame.
        if (b & Navigator::Movement) {
            marco_->mueve(Navigator::paso(b));
        } else if (b == Navigator::Post) {
            // graba() goes through the frame and then refreshes, unlike a plain post on the
            // editor.
            graba();
        } else if (b == Navigator::Cancel) {
            ed_.cancela();
        } else if (b == Navigator::Refresh) {
            // A refresh is ignored while the row is being edited. If re-reading fails, the error
            // is reported and the window still re-reads its fields from the dataset's current
            // state.
            if (ds_.isEditing()) return;
            try {
                ds_.refresh();
            } catch (const DbError& e) {
                reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e, &ds_);
            }
            refresh();
        } else if (b == Navigator::Delete) {
            borra();
        }
    });
    // First fill, after the binder, loaders and frame all exist.
    refresh();
}

TfmObraFicha::~TfmObraFicha() = default;

// The binder goes first; the loaders then set the labels that the binder does not cover.
void TfmObraFicha::refresh() {
    binder_->refresh();
    for (auto& f : loaders_)
        f();
}

// The labels are re-read whether or not the post succeeded, and the frame's result is returned
// unchanged.
bool TfmObraFicha::graba() {
    const bool ok = marco_->graba();
    refresh();
    return ok;
}

// The access check comes first, so a user without it is told even when no sheet is shown. The
// report's sources are keyed by the current row's office, work and sheet number.
void TfmObraFicha::reportes() {
    if (!VerificaAcceso(ctx_.usuario, Acceso::AgregarFichaObra, ctx_.ui)) return;
    if (ds_.recNo() < 0 || ds_.state() == Dataset::State::Insert) return; // a sheet not stored yet
    abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::FichasObra,
                 QStringLiteral("Table taObraFicha, taObra"),
                 fuentesReporteFicha(ctx_.db, ds_.text(L("Oficina")), ds_.text(L("Obra")),
                                     ds_.integer(L("NumFicha"))));
}

// A sheet still being inserted is only cancelled and the window closes, with no access check or
// question; with no current row nothing happens.
void TfmObraFicha::borra() {
    if (ds_.state() == Dataset::State::Insert) {
        ed_.cancela();
        marco_->cierraSinPreguntar();
        return;
    }
    if (ds_.recNo() < 0) return;
    if (!VerificaAcceso(ctx_.usuario, Acceso::BorrarFichaObra, ctx_.ui)) return;
    // Deleted, declined or refused, the sheet's pending changes go and the window closes.
    ed_.borra();
    if (ds_.isEditing()) ed_.cancela();
    marco_->cierraSinPreguntar();
}

} // namespace krv3
