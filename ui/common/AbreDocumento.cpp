/*
 * Opens a local file as a file URL, either through the installed hook or, when none is set,
 * through QDesktopServices::openUrl.
 */
#include "ui/common/AbreDocumento.h"

#include <QDesktopServices>

namespace krv3 {

namespace {
std::function<bool(const QUrl&)>& hook() {
    // A function-local static, so the hook is built on first use and is never used before it
    // exists.
    static std::function<bool(const QUrl&)> h;
    return h;
}
} // namespace

bool AbreDocumento(const QString& path) {
    const QUrl url = QUrl::fromLocalFile(path);
    return hook() ? hook()(url) : QDesktopServices::openUrl(url);
}

void setAbreDocumentoHook(std::function<bool(const QUrl&)> hook_) {
    hook() = std::move(hook_);
}

} // namespace krv3
