// The contracts module: contracts with subcontractors, their works and account trees, change
// orders, documents, annexes and qualification surveys.
#include "core/contracts/ContratoReportes.h"
#include "core/contracts/ContratoRules.h"
#include "core/contracts/CuentasContratoRules.h"
#include "core/contracts/DemoContratos.h"
#include "core/contracts/ListaContratosReportes.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"

namespace krv3 {

// Describes the contracts module to its host. It gives the module's name, one rules factory per
// table (each building that table's rules object from the application context), and the
// account-tree rules, which are registered by their own function. It also gives the verification,
// the demo seed and the report registrations.
ManifiestoModulo manifiestoContratos() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("contracts");
    m.reglas = [](RegistroReglas& r) {
        r.registra(QStringLiteral("KRVContrato"),
                   [](AppContext& c) { return std::make_unique<ContratoRules>(c); });
        r.registra(QStringLiteral("KRVContratoDoc"),
                   [](AppContext& c) { return std::make_unique<ContratoDocRules>(c); });
        r.registra(QStringLiteral("KRVContratoAnexo"),
                   [](AppContext& c) { return std::make_unique<ContratoAnexoRules>(c); });
        r.registra(QStringLiteral("KRVContratoCalificacion"),
                   [](AppContext& c) { return std::make_unique<ContratoCalificacionRules>(c); });
        registraReglasCuentasContrato(r);
    };
    // Under the name Contratos, verificaContratos compares stored contract and work totals with
    // recomputed ones and can repair them.
    m.verificaciones = {{QStringLiteral("Contratos"), verificaContratos}};
    m.demo = [](const SemillaDemo& s) { seedDemoContratos(s.db); };
    // One call adds both the contract reports and the contract-list reports.
    m.reportes = [] {
        registraReportesContratos();
        registraReportesListaContratos();
    };
    return m;
}

} // namespace krv3
