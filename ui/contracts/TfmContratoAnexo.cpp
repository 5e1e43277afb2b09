/*
 * Edits the annexes of one contract in a DatasetGrid: the contract row and its annex rows are
 * opened by the contract key, with the annexes set as details of the contract through setMaster.
 * The grid's navigator buttons are routed to agrega, borra, graba and cancel. After each store or
 * delete releeContrato rereads the contract and sets the read-only check from its
 * FormatoAnexosCompletos flag. abre checks access, builds the dialog and runs it only when the
 * contract exists. reject offers to store a pending annex before closing.
 */
#include "ui/contracts/TfmContratoAnexo.h"

#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegUsuario.h"
#include "core/session/Accesos.h"
#include "ui/common/DatasetGrid.h"
#include "ui/contracts/EncabezadoContrato.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TfmContratoAnexo::TfmContratoAnexo(AppContext& ctx, const ClaveContrato& clave, QWidget* parent)
    : QDialog(parent), ctx_(ctx), clave_(clave), contrato_(ctx, L("KRVContrato")),
      anexos_(ctx, L("KRVContratoAnexo")) {
    setObjectName(L("TfmContratoAnexo"));
    setWindowTitle(L("Anexos Requeridos de Contrato"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(encabezadoContrato(clave_, this));

    // Bind values follow the placeholder order of the condition: Cia, Oficina, Contrato.
    const Binds k = {clave_.Cia, clave_.Oficina, clave_.Contrato};
    try {
        contrato_.open(L("Cia = ? AND Oficina = ? AND Contrato = ?"), k);
        // A new annex takes the contract's key and its next number from the contract.
        anexos_.setMaster(&contrato_, {L("Cia"), L("Oficina"), L("Contrato")});
        // Annexes are listed in document-number order.
        anexos_.open(L("Cia = ? AND Oficina = ? AND Contrato = ?"), k, {L("Documento")});
    } catch (const DbError& e) {
        // A read error is reported and construction goes on, so the dialog is still built; abre
        // then decides from contratoEncontrado.
        reportaErrorBD(ctx_, L("Error al Leer la Base de Datos"), e);
    }

    grid_ = new DatasetGrid(anexos_, ctx_,
                            Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                Navigator::Cancel,
                            this);
    grid_->setObjectName(L("grAnexos"));
    grid_->view()->setObjectName(L("grAnexosView"));
    grid_->setMensajeError(L("Error al Grabar Anexo de Contrato"));
    using T = DatasetTableModel::Tipo;
    // Four columns: the document number is read-only, the flag is shown as a check mark, and the
    // delivery date uses the date type.
    std::vector<DatasetTableModel::Columna> cols(4);
    cols[0].campo = L("Documento");
    cols[0].titulo = L("# Doc.");
    cols[0].tipo = T::Numero;
    cols[0].soloLectura = true;
    cols[1].campo = L("Descripcion");
    cols[1].titulo = L("Descripción");
    cols[2].campo = L("Entregado");
    cols[2].titulo = L("Entregado");
    cols[2].tipo = T::Marca;
    cols[3].campo = L("EntregadoFecha");
    cols[3].titulo = L("Fecha Entregado");
    cols[3].tipo = T::Fecha;
    grid_->model()->setColumnas(std::move(cols));
    grid_->aplicaColumnas();
    layout->addWidget(grid_, 1);
    // Insert, delete, post and cancel are handled here; any other button falls to the default case
    // and is ignored by this handler.
    connect(grid_, &DatasetGrid::boton, this, [this](Navigator::Button b) {
        switch (b) {
        case Navigator::Insert:
            agrega();
            break;
        case Navigator::Delete:
            borra();
            break;
        case Navigator::Post:
            graba();
            break;
        case Navigator::Cancel:
            if (anexos_.isEditing()) anexos_.cancel();
            break;
        default:
            break;
        }
    });
    // An annex stored by leaving its row has changed the contract's flag too.
    connect(grid_, &DatasetGrid::grabado, this, [this] { releeContrato(); });

    completos_ = new QCheckBox(L("Formato de Anexos Completos"), this);
    completos_->setObjectName(L("chkFormatoAnexosCompletos"));
    // The check is display only: it takes no mouse events and no focus, so only releeContrato
    // changes it.
    completos_->setAttribute(Qt::WA_TransparentForMouseEvents);
    completos_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(completos_);
    auto* cerrar = new QPushButton(L("Cerrar"), this);
    cerrar->setObjectName(L("btCerrar"));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cerrar, 0, Qt::AlignRight);
    // Sets the check from the contract before the dialog first appears.
    releeContrato();
    resize(720, 420);
}

TfmContratoAnexo::~TfmContratoAnexo() = default;

void TfmContratoAnexo::abre(AppContext& ctx, const ClaveContrato& clave, QWidget* parent) {
    // Access is checked before anything is read from the database.
    if (!VerificaAcceso(ctx.usuario, Acceso::DocumentosContrato, ctx.ui)) return;
    // The dialog is built before the existence check because contratoEncontrado relies on the
    // contract dataset that the constructor opens.
    TfmContratoAnexo w(ctx, clave, parent);
    if (!w.contratoEncontrado()) {
        ctx.ui.beep();
        ctx.ui.message(L("No Existe Contrato: ") + clave.texto());
        return;
    }
    w.exec();
}

void TfmContratoAnexo::releeContrato() {
    try {
        // Rereads only in browse state, so the contract is not refreshed while it is in another
        // state.
        if (contrato_.state() == Dataset::State::Browse) contrato_.refresh();
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("Error al Leer la Base de Datos"), e);
    }
    // With no contract row the check is cleared whatever the flag.
    completos_->setChecked(contratoEncontrado() && contrato_.flag(L("FormatoAnexosCompletos")));
}

bool TfmContratoAnexo::agrega() {
    if (!contratoEncontrado()) return false;
    // A pending annex is stored first; if that fails, no new row is started.
    if (anexos_.isEditing() && !graba()) return false;
    try {
        anexos_.append();
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("Error al Agregar Registro"), e);
        return false;
    }
    // Column settings are applied again after the append, before focus moves to the grid.
    grid_->aplicaColumnas();
    grid_->view()->setFocus();
    return true;
}

bool TfmContratoAnexo::graba() {
    if (!anexos_.isEditing()) return true;
    // The grid does the store; the contract is reread only after a successful store.
    const bool ok = grid_->graba();
    if (ok) releeContrato();
    return ok;
}

bool TfmContratoAnexo::borra() {
    // An annex not yet stored is only cancelled, and the result is false because nothing was
    // deleted.
    if (anexos_.state() == Dataset::State::Insert) {
        anexos_.cancel();
        return false;
    }
    // No current row means nothing to delete.
    if (anexos_.isEmpty() || anexos_.recNo() < 0) return false;
    try {
        if (anexos_.isEditing()) anexos_.cancel();
        anexos_.remove();
    } catch (const Abort&) {
        releeContrato();
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("Error al Borrar Anexo de Contrato"), e);
        // After a failed delete the annexes are reread to match the database; a second error at
        // this point is ignored.
        try {
            anexos_.refresh();
        } catch (const DbError&) {
        }
        releeContrato();
        return false;
    }
    releeContrato();
    return true;
}

void TfmContratoAnexo::reject() {
    if (anexos_.isEditing()) {
        // Yes stores the annex and, if the store fails, keeps the dialog open; No discards it.
        if (ctx_.ui.confirm(L("¿ Desea Grabar Cambios ?"), L("Anexos"))) {
            if (!graba()) return;
        } else {
            anexos_.cancel();
        }
    }
    QDialog::reject();
}

} // namespace krv3
