#include "core/data/Programa.h"

#include <QFileInfo>

namespace krv3 {

Programa Programa::deEjecutable(const QString& exePath) {
    Programa p;
    p.FechaEXE = QFileInfo(exePath).lastModified();
    if (!p.FechaEXE.isValid()) p.FechaEXE = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // Whole seconds: the stamp is compared and printed, never finer.
    p.FechaEXE.setTime(
        QTime(p.FechaEXE.time().hour(), p.FechaEXE.time().minute(), p.FechaEXE.time().second()));
    return p;
}

} // namespace krv3
