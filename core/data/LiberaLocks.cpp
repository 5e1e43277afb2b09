/*
 * Refreshes the registered master datasets on a timer, one pass per tick, skipping any master not
 * in Browse state or with a detail being edited. Each refresh is retried with waits between tries,
 * and the busy indicator stays on throughout.
 */
#include "core/data/LiberaLocks.h"

#include "core/data/Dataset.h"
#include "core/data/UiPort.h"

namespace krv3 {

LiberaLocks::LiberaLocks(UiPort& ui, QObject* parent) : QObject(parent), ui_(ui) {
    timer_.setInterval(60000);
    connect(&timer_, &QTimer::timeout, this, &LiberaLocks::run);
}

void LiberaLocks::registra(Dataset* master) {
    // Duplicates are ignored, so a master is refreshed at most once per pass.
    if (std::find(masters_.begin(), masters_.end(), master) == masters_.end()) masters_.push_back(master);
}

void LiberaLocks::quita(Dataset* master) {
    std::erase(masters_, master);
}

bool LiberaLocks::RefrescaTabla(Dataset& table) {
    ui_.busy(true);
    bool ok = false;
    for (int attempt = 1; attempt <= tries_ && !ok; ++attempt) {
        try {
            table.refresh();
            ok = true;
        } catch (const std::exception&) {
            // No wait follows the last try. With the defaults of 15 tries and 3500 ms, a table
            // that never refreshes waits 14 times, 49 seconds, before returning false. Zero tries
            // returns false at once.
            if (attempt < tries_) ui_.wait(waitMs_);
        }
    }
    ui_.busy(false);
    return ok;
}

void LiberaLocks::run() {
    if (running_) return;
    const bool wasActive = timer_.isActive();
    timer_.stop();
    running_ = true;
    // A copy: a wait inside a refresh processes events, which may close a window.
    const std::vector<Dataset*> masters = masters_;
    for (Dataset* m : masters) {
        if (std::find(masters_.begin(), masters_.end(), m) == masters_.end()) continue;
        if (m->state() == Dataset::State::Browse && !m->anyDetailEditing()) RefrescaTabla(*m);
    }
    running_ = false;
    if (wasActive) timer_.start();
}

} // namespace krv3
