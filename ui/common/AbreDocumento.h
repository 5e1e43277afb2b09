#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace krv3 {

// Opens a stored file with the desktop's default application for its type. The file is
// handed over as a local-file URL, never through a shell.
bool AbreDocumento(const QString& path);

// Replaces the desktop call (tests record what would have been opened); an empty function
// restores it.
void setAbreDocumentoHook(std::function<bool(const QUrl&)> hook);

} // namespace krv3
