/*
 * Shows one change-order row of a dataset that the caller passes in and has already positioned, as
 * a modal dialog whose fields are bound to that row through a FieldBinder. A MarcoEdicion wraps an
 * EdicionRegistro on the same dataset and routes the navigator's post, delete and cancel to graba,
 * borra and cancela. graba validates, stores and then announces the change-order table and
 * KRVContrato so views of both reread. borra zeroes the amounts, posts, removes and then closes
 * the dialog even when the delete fails. Because the dataset is shared, its state on entry (insert
 * or browse) decides what the dialog shows.
 */
#include "ui/contracts/TfmContratoAD.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/EnterAvanza.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/Navigator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Converts a UTF-8 literal, so accented captions such as "Cía." or "Dólares" are decoded correctly
// rather than byte by byte.
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// ed_ wraps the same dataset that ds_ refers to, so edits made through the binder and through the
// frame act on one row.
TfmContratoAD::TfmContratoAD(AppContext& ctx, Dataset& cambios, QWidget* parent)
    : DialogoDetalle(parent), ctx_(ctx), ds_(cambios), ed_(ctx, cambios, QStringLiteral("Orden de Cambio")) {
    setObjectName(QStringLiteral("TfmContratoAD"));
    setWindowTitle(QStringLiteral("Ordenes de Cambio para Contrato"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Only delete, post and cancel are offered: there is no movement or insert, so the dialog
    // works only on the row the caller selected.
    navigator_ = new Navigator(Navigator::Delete | Navigator::Post | Navigator::Cancel, this);
    navigator_->setObjectName(QStringLiteral("nvOrdenCambio"));
    layout->addWidget(navigator_);

    binder_ = new FieldBinder(ds_, this);
    binder_->setUi(&ctx_.ui);
    auto* grupo = new QGroupBox(QStringLiteral("Orden de Cambio"), this);
    auto* grid = new QGridLayout(grupo);
    grid->setVerticalSpacing(3);
    int row = 0, col = 0;
    // Places label/control pairs two per grid row: each pair uses two columns and the row wraps at
    // column 4. The first field goes to (0,0)-(0,1), the second to (0,2)-(0,3), and the third
    // starts row 1.
    const auto add = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, grupo), row, col);
        grid->addWidget(w, row, col + 1);
        col += 2;
        if (col >= 4) {
            col = 0;
            ++row;
        }
    };
    // The key and description fields come from the caller's row; with no focus, tabbing and
    // Enter-advance skip them.
    const auto soloLectura = [&](const char* name, const char* caption, const char* field) {
        auto* e = named(new QLineEdit(grupo), QLatin1String(name), L(caption));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        binder_->bind(e, QLatin1String(field));
        add(L(caption), e);
        return e;
    };
    soloLectura("edContrato", "Contrato", "Contrato");
    soloLectura("edOficina", "Oficina", "Oficina");
    soloLectura("edCia", "Cía.", "Cia");
    soloLectura("edObra", "Obra", "Obra");
    soloLectura("edCuenta", "Cuenta", "Cuenta");
    soloLectura("edSubCuenta", "SubCta.", "SubCuenta");
    soloLectura("edSubSubCuenta", "SubSubCta.", "SubSubCuenta");
    soloLectura("edOrdenCambio", "Ord.Cambio", "OrdenCambio");
    soloLectura("edNombre", "Nombre", "Nombre");
    soloLectura("edTipo", "Tipo", "Tipo");
    // The date is the first field the user can type, which is why both setPrimerCampo and the
    // final setFocus point at it.
    auto* fecha = named(new CampoFecha(grupo), QStringLiteral("edFecha"), QStringLiteral("Fecha"));
    binder_->bind(fecha, QStringLiteral("Fecha"));
    add(QStringLiteral("Fecha"), fecha);
    // Monto Agregado and Dólares use the signed-amount rule, while T.Cambio uses the plain amount
    // rule.
    edMonto_ = named(new CampoNumero(ReglaNumero::importeConSigno(), grupo), QStringLiteral("edMontoAgregado"),
                     QStringLiteral("Monto Agregado"));
    binder_->bind(edMonto_, QStringLiteral("MontoAgregado"));
    add(QStringLiteral("Monto Agregado"), edMonto_);
    edDolares_ = named(new CampoNumero(ReglaNumero::importeConSigno(), grupo), QStringLiteral("edDolares"),
                       QStringLiteral("Dólares"));
    binder_->bind(edDolares_, QStringLiteral("Dolares"));
    add(QStringLiteral("Dólares"), edDolares_);
    edTipoCambio_ = named(new CampoNumero(ReglaNumero::importe(), grupo), QStringLiteral("edTipoCambio"),
                          QStringLiteral("T.Cambio"));
    binder_->bind(edTipoCambio_, QStringLiteral("TipoCambio"));
    add(QStringLiteral("T.Cambio"), edTipoCambio_);
    edComentario_ = named(new QLineEdit(grupo), QStringLiteral("edComentario"), QStringLiteral("Comentario"));
    edComentario_->setMaxLength(120);
    binder_->bind(edComentario_, QStringLiteral("Comentario"));
    // Starts the remark on a fresh row. With the fourteen fields added above, col is already 0 and
    // nothing changes; an odd count would leave col at 2.
    if (col != 0) {
        col = 0;
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Comentario"), grupo), row, 0);
    // The remark spans columns 1 to 3, the full width of the two-pair grid.
    grid->addWidget(edComentario_, row, 1, 1, 3);
    ++row;
    layout->addWidget(grupo);

    auto* registro = new QGroupBox(QStringLiteral("Registro"), this);
    auto* rl = new QGridLayout(registro);
    // The audit stamps are laid out two per row: r/2 gives the row and (r%2)*2 the label column.
    // For example r = 3 (Ultimo Cambio) puts its label at row 1, column 2 and its value at column
    // 3.
    const struct {
        const char* caption;
        const char* field;
    } sellos[] = {{"Capturó", "Capturo"},
                  {"Fecha Alta", "FechaAlta"},
                  {"Capturó Cambio", "CapturoCambio"},
                  {"Ultimo Cambio", "UltimoCambio"}};
    int r = 0;
    for (const auto& s : sellos) {
        auto* v = named(new QLabel(registro), QStringLiteral("lb") + QLatin1String(s.field), L(s.caption));
        // Dates are shown as dd/MM/yyyy; any other value is shown through its plain string form.
        binder_->bindLabel(v, QLatin1String(s.field), [](const QVariant& x) {
            return x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("dd/MM/yyyy")) : x.toString();
        });
        rl->addWidget(new QLabel(L(s.caption), registro), r / 2, (r % 2) * 2);
        rl->addWidget(v, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    layout->addWidget(registro);
    EnterAvanza::instala(grupo);

    ed_.setPreguntaBorrar([] { return L("¿ Desea Eliminar Orden de Cambio ?"); });
    // Keeps the controls in step with the dataset whenever the edit frame reports a change.
    ed_.setAlCambiar([this] { refresca(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->setAccion(Navigator::Delete, [this] { borra(); });
    marco_->setAccion(Navigator::Cancel, [this] { cancela(); });
    marco_->setPrimerCampo(fecha);
    marco_->conecta(navigator_);
    setMarco(marco_);
    // Fills the controls from the caller's row before the dialog is shown.
    refresca();
    fecha->setFocus();
}

TfmContratoAD::~TfmContratoAD() = default;

void TfmContratoAD::refresca() {
    binder_->refresh();
}

bool TfmContratoAD::graba() {
    // Returns true when nothing is being edited, so callers can chain it before other steps.
    if (!ds_.isEditing()) return true;
    if (!binder_->valida(ctx_.ui)) return false;
    QString campo;
    // On failure grabaRegistro names the field at fault in campo, and focus moves to the control
    // bound to it.
    if (!grabaRegistro(ds_, ctx_, QStringLiteral("Error al Grabar Orden de Cambio"), &campo)) {
        if (QWidget* w = binder_->control(campo)) w->setFocus();
        return false;
    }
    ctx_.avisos.anuncia({ds_.table().name, QStringLiteral("KRVContrato")});
    refresca();
    return true;
}

void TfmContratoAD::borra() {
    if (ds_.isEmpty()) return;
    // A row still being inserted has nothing stored to delete, so it is simply cancelled and the
    // dialog closes without a question.
    if (ds_.state() == Dataset::State::Insert) {
        ds_.cancel();
        marco_->cierraSinPreguntar();
        return;
    }
    if (!ctx_.ui.confirm(L("¿ Desea Eliminar Orden de Cambio ?"), L("Orden de Cambio"))) return;
    try {
        // The amounts go to zero first, so the contract is recomputed without them even when the
        // delete itself is refused.
        if (!ds_.isEditing()) ds_.edit();
        ds_.setValue(QStringLiteral("MontoAgregado"), 0);
        ds_.setValue(QStringLiteral("Dolares"), 0);
        ds_.post();
        ds_.remove();
    } catch (const Abort&) {
        if (ds_.isEditing()) ds_.cancel();
    } catch (const DbError& e) {
        if (ds_.isEditing()) ds_.cancel();
        reportaErrorBD(ctx_, QStringLiteral("Error al Eliminar Orden de Cambio"), e, &ds_);
    }
    // Runs after the delete whether it succeeded or not, so the contract views reread either way.
    ctx_.avisos.anuncia({ds_.table().name, QStringLiteral("KRVContrato")});
    marco_->cierraSinPreguntar();
}

void TfmContratoAD::cancela() {
    // Discards the pending edit but keeps the dialog open, refreshed to the stored values.
    if (ds_.isEditing()) ds_.cancel();
    refresca();
}

} // namespace krv3
