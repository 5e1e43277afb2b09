#include "ui/common/Controles.h"

#include "core/common/Fechas.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QTime>

namespace krv3 {

QString fechaSello(const QVariant& v) {
    QDate d = v.toDate();
    if (!d.isValid()) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? FechaTexto(false, d) : QString();
}

QString horaSello(const QVariant& v, const QString& formato) {
    QTime t = v.toTime();
    if (!t.isValid()) t = QTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toString(formato) : QString();
}

QAction* accionPendiente(QMenu* menu, const QString& caption, const QString& motivo) {
    QAction* a = menu->addAction(caption);
    a->setEnabled(false);
    a->setToolTip(motivo);
    menu->setToolTipsVisible(true);
    return a;
}

} // namespace krv3
