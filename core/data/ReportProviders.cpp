/*
 * Keeps one process-wide table of report providers keyed by the pair of system and module numbers.
 */
#include "core/data/ReportProviders.h"

#include <QHash>

namespace krv3 {

namespace {

QHash<QPair<int, int>, ReportProvider>& registry() {
    // A function-local static is built on first use, so registration from any module's start-up
    // code finds it ready.
    static QHash<QPair<int, int>, ReportProvider> r;
    return r;
}

} // namespace

void ReportProviders::registra(int sistema, int modulo, ReportProvider provider) {
    registry().insert({sistema, modulo}, std::move(provider));
}

const ReportProvider* ReportProviders::busca(int sistema, int modulo) {
    const auto it = registry().constFind({sistema, modulo});
    // The pointer addresses the entry inside the hash itself.
    return it == registry().cend() ? nullptr : &it.value();
}

} // namespace krv3
