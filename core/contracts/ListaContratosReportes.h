#pragma once

namespace krv3 {

// The data the contract list and the survey analysis hand their reports, for krv3-admin report
// export: the list ("Table quContFP") as it opens, on the tab "Abiertos", and the first survey
// selection ("Table quContAC").
void registraReportesListaContratos();

} // namespace krv3
