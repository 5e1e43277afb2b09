/*
 * Gathers changed table names, trimmed and lowercased into a set so that duplicates merge. It
 * posts one queued envia per event-loop turn, which emits the names sorted.
 */
#include "core/data/AvisoTablas.h"

#include <QMetaObject>

#include <algorithm>

namespace krv3 {

void AvisoTablas::anuncia(const QStringList& tablas) {
    for (const QString& t : tablas)
        if (!t.trimmed().isEmpty()) pendientes_.insert(t.trimmed().toLower());
    // programado_ stays true until envia runs, so anuncia(["a"]) then anuncia(["B"]) in one turn
    // give a single cambiaron(["a","b"]).
    if (pendientes_.isEmpty() || programado_) return;
    programado_ = true;
    QMetaObject::invokeMethod(this, &AvisoTablas::envia, Qt::QueuedConnection);
}

void AvisoTablas::envia() {
    programado_ = false;
    if (pendientes_.isEmpty()) return;
    QStringList tablas(pendientes_.begin(), pendientes_.end());
    pendientes_.clear();
    std::sort(tablas.begin(), tablas.end());
    emit cambiaron(tablas);
}

// Matching ignores case, so a list reading "Obras" is affected by "obras".
bool AvisoTablas::afecta(const QStringList& lee, const QStringList& cambiaron) {
    for (const QString& t : lee)
        if (cambiaron.contains(t, Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace krv3
