/*
 * Adds a disabled menu command whose tooltip says why, turning on tooltips for the whole menu.
 */
#include "ui/common/Controles.h"

#include <QAction>
#include <QMenu>

namespace krv3 {

QAction* accionPendiente(QMenu* menu, const QString& caption, const QString& motivo) {
    QAction* a = menu->addAction(caption);
    a->setEnabled(false);
    a->setToolTip(motivo);
    menu->setToolTipsVisible(true);
    return a;
}

} // namespace krv3
