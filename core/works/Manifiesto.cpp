// The works module: works, their account trees, budgets, control sheets and documents.
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"
#include "core/session/Accesos.h"
#include "core/session/Modulos.h"
#include "core/works/DemoObras.h"
#include "core/works/DetallesObra.h"
#include "core/works/ObraRules.h"
#include "core/works/Presupuestos.h"

namespace krv3 {

// Declared here so that the module manifest can hand the report registration to the host without a
// header.
void registraReportesObras(); // ObraReportes.cpp: system 6, modules 21 and 22

// Assembles everything the host needs from the works module: per-table rule factories, the budget
// verification, demo data, reports and the menu command.
ManifiestoModulo manifiestoObras() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("works");
    // Maps each table name to a factory that builds fresh rules for a given AppContext.
    m.reglas = [](RegistroReglas& r) {
        r.registra(QStringLiteral("KRVObra"), [](AppContext& c) { return std::make_unique<ObraRules>(c); });
        // Registers three factories, one per level of the account tree. Each lambda captures nivel
        // by value, so every table gets rules for its own level.
        for (NivelCuenta nivel : {NivelCuenta::Cuenta, NivelCuenta::SubCuenta, NivelCuenta::SubSubCuenta})
            r.registra(CuentaObraRules::tabla(nivel),
                       [nivel](AppContext& c) { return std::make_unique<CuentaObraRules>(c, nivel); });
        r.registra(QStringLiteral("KRVObraPresupuesto"),
                   [](AppContext& c) { return std::make_unique<PresupuestoObraRules>(c); });
        r.registra(QStringLiteral("KRVObraFicha"), [](AppContext& c) { return std::make_unique<FichaObraRules>(c); });
        r.registra(QStringLiteral("KRVObraPresupuestoA"),
                   [](AppContext& c) { return std::make_unique<PresupuestoAnualObraRules>(c); });
        r.registra(QStringLiteral("KRVObraDoc"), [](AppContext& c) { return std::make_unique<ObraDocRules>(c); });
    };
    // Registers verificaPresupuestos under the name "Presupuestos".
    m.verificaciones = {{QStringLiteral("Presupuestos"), verificaPresupuestos}};
    // Seeds demo works into the database carried by the demo seed.
    m.demo = [](const SemillaDemo& s) { seedDemoObras(s.db); };
    m.reportes = [] { registraReportesObras(); };
    // The menu command ties module Obras to the Obras access right. The "&" in "O&bras" marks the
    // keyboard mnemonic letter.
    m.comandos = {{int(Modulo::Obras), "O&bras", "Obras Registradas", Acceso::Obras, nullptr}};
    return m;
}

} // namespace krv3
