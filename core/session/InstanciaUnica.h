#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace krv3 {

// One running copy per user and machine. The lock is a file holding the owner's process id,
// so a copy that died does not keep later ones out.
class InstanciaUnica {
  public:
    // folder: where the lock lives (the user's runtime folder by default).
    explicit InstanciaUnica(const QString& folder = QString());
    // False when another live copy holds the lock.
    bool adquiere();
    QString path() const { return path_; }

  private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace krv3
