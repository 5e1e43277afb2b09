// The catalogs module: products and suppliers.
#include "core/catalogs/ProductoDemo.h"
#include "core/catalogs/ProductoRules.h"
#include "core/catalogs/ProveedorDemo.h"
#include "core/catalogs/ProveedorRules.h"
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"
#include "core/session/Accesos.h"
#include "core/session/Modulos.h"

namespace krv3 {

void registraReportesProductos();   // ProductoReportes.cpp: system 1, modules 0 and 1
void registraReportesProveedores(); // ProveedorReportes.cpp: system 6, modules 9, 10 and 12

// registraModulos applies this manifest's rules, reports and commands; seedDemoModulos calls its
// demo hook when "catalogs" is among the requested names.
ManifiestoModulo manifiestoCatalogos() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("catalogs");
    // Each table name gets a factory that builds its rules object from the AppContext. The two
    // entries given {} register no factory.
    m.reglas = [](RegistroReglas& r) {
        r.registra(QStringLiteral("KRVProducto"), [](AppContext& c) { return std::make_unique<ProductoRules>(c); });
        r.registra(QStringLiteral("KRVProveedor"),
                   [](AppContext& c) { return std::make_unique<ProveedorRules>(c); });
        // Surveys and documents follow the supplier their window holds: the window gives them.
        r.registra(QStringLiteral("KRVProveedorCalificacion"), {});
        r.registra(QStringLiteral("KRVProveedorDoc"), {});
    };
    // Listed under this name in the results of verificaciones, after the counters' check.
    m.verificaciones = {{QStringLiteral("Saldos de Proveedores"), verificaSaldosProveedores}};
    // Products are seeded before suppliers. The products seed moves the KRVFolio product counter
    // that seedDemoModulos inserted earlier.
    m.demo = [](const SemillaDemo& s) {
        seedDemoProductos(s.db);
        seedDemoProveedores(s.db);
    };
    m.reportes = [] {
        registraReportesProductos();
        registraReportesProveedores();
    };
    // Each command gives a module number, its menu text, a description, an Acceso value, and a
    // group text that is null for Proveedores.
    m.comandos = {
        {int(Modulo::Proveedores), "&Proveedores", "Catálogo de Proveedores", Acceso::Proveedores, nullptr},
        {int(Modulo::Productos), "Productos", "Catálogo de Productos y Servicios", Acceso::Productos, "Catálogos"},
    };
    return m;
}

} // namespace krv3
