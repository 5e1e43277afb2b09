#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace krv3 {

// What the audit trail records about the running program.
struct Programa {
    QString ExeNombre = QStringLiteral("KRVCompras");
    QDateTime FechaEXE;                                      // build time of the executable
    QDateTime FechaRevision{QDate(1900, 1, 1), QTime(0, 0)}; // required revision, as read at start-up

    // The executable's own modification time, the closest thing to the original build stamp.
    static Programa deEjecutable(const QString& exePath);
};

} // namespace krv3
