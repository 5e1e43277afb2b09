#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

namespace krv3 {

class Dataset;
class UiPort;

// Re-reads idle master datasets every minute so that their cursors let go of the read locks
// they hold on the server. A master is skipped while any of its details is being edited.
class LiberaLocks : public QObject {
    Q_OBJECT
  public:
    explicit LiberaLocks(UiPort& ui, QObject* parent = nullptr);

    void registra(Dataset* master);
    void quita(Dataset* master);

    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool isActive() const { return timer_.isActive(); }
    void setInterval(int ms) { timer_.setInterval(ms); }
    // Retry policy of RefrescaTabla: tries in all and the wait between them.
    void setRetries(int tries, int waitMs) {
        tries_ = tries;
        waitMs_ = waitMs;
    }

    // One pass; does nothing while a pass is already running.
    void run();
    // Refreshes one table, retrying while it fails; gives up silently after the last try.
    bool RefrescaTabla(Dataset& table);
    bool running() const { return running_; }

  private:
    UiPort& ui_;
    QTimer timer_;
    std::vector<Dataset*> masters_;
    bool running_ = false;
    int tries_ = 15;
    int waitMs_ = 3500;
};

} // namespace krv3
