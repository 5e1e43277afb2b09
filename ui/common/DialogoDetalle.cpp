#include "ui/common/DialogoDetalle.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"

#include <QCloseEvent>

namespace krv3 {

DialogoDetalle::DialogoDetalle(AppContext& ctx, const QString& pregunta, QWidget* parent)
    : QDialog(parent), ctxDetalle_(ctx), pregunta_(pregunta) {}

bool DialogoDetalle::askToSave() {
    if (!registro().isEditing()) return true;
    if (ctxDetalle_.ui.confirmGuardar(QStringLiteral("¿ Desea Grabar Cambios ?"), pregunta_)) return graba();
    registro().cancel();
    refresh();
    return true;
}

void DialogoDetalle::cierraSinPreguntar() {
    closing_ = true;
    QDialog::reject();
}

void DialogoDetalle::closeEvent(QCloseEvent* event) {
    if (!closing_ && registro().isEditing() && !askToSave()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DialogoDetalle::reject() {
    if (!closing_ && registro().isEditing() && !askToSave()) return;
    cierraSinPreguntar();
}

} // namespace krv3
