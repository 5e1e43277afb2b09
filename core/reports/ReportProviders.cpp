#include "core/reports/ReportProviders.h"

#include <QHash>

namespace krv3 {

namespace {

QHash<QPair<int, int>, ReportProvider>& registry() {
    static QHash<QPair<int, int>, ReportProvider> r;
    return r;
}

// Registration is explicit rather than by static initializers, which a static library drops
// when nothing else in their file is used. Modules add their line here.
void registraProveedoresReporte() {
    static bool done = false;
    if (done) return;
    done = true;
    registraReportesProductos();
    registraReportesProveedores();
    registraReportesObras();
}

} // namespace

void ReportProviders::registra(int sistema, int modulo, ReportProvider provider) {
    registry().insert({sistema, modulo}, std::move(provider));
}

const ReportProvider* ReportProviders::busca(int sistema, int modulo) {
    registraProveedoresReporte();
    const auto it = registry().constFind({sistema, modulo});
    return it == registry().cend() ? nullptr : &it.value();
}

} // namespace krv3
