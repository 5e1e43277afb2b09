/*
 * Closing the window and rejecting the dialog both ask the editing frame first; while it refuses,
 * the close is ignored and reject returns without closing.
 */
#include "ui/common/DialogoDetalle.h"

#include "ui/common/MarcoEdicion.h"

#include <QCloseEvent>

namespace krv3 {

void DialogoDetalle::closeEvent(QCloseEvent* event) {
    if (marco_ && !marco_->puedeCerrar()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DialogoDetalle::reject() {
    if (marco_ && !marco_->puedeCerrar()) return;
    QDialog::reject();
}

} // namespace krv3
