#include "core/session/InstanciaUnica.h"

#include <QDir>
#include <QStandardPaths>

namespace krv3 {

InstanciaUnica::InstanciaUnica(const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(QStringLiteral("KRV3Compras.lock"));
}

bool InstanciaUnica::adquiere() {
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    return lock_->tryLock(0);
}

} // namespace krv3
