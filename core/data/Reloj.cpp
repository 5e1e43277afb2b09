/*
 * Gives the current date and time from the PC or the database server, chosen by mode, cut to whole
 * seconds.
 */
#include "core/data/Reloj.h"

#include "core/data/Database.h"

namespace krv3 {

Reloj::Reloj(Database& db) : db_(db), pcClock_([] { return QDateTime::currentDateTime(); }) {}

QDateTime Reloj::ahora() {
    QDateTime t = modo_ == 1 ? pcClock_() : db_.serverNow();
    // Record stamps keep whole seconds.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

} // namespace krv3
