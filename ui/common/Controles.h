#pragma once

#include <QString>
#include <QVariant>

class QAction;
class QMenu;

namespace krv3 {

// Every control carries the name tests and scripts find it by, and the caption screen readers say.
template <typename W> W* named(W* w, const QString& objectName, const QString& accessible) {
    w->setObjectName(objectName);
    w->setAccessibleName(accessible);
    return w;
}

// A command whose module is not installed yet: listed, disabled, and saying why.
QAction* accionPendiente(QMenu* menu, const QString& caption, const QString& motivo);

} // namespace krv3
