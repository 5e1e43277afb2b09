#pragma once

namespace krv3 {

class AppContext;

// Loads the parameter row into ctx.parametros, applies the session's default company and
// office and checks the documents folder. Returns whether the load completed; on failure
// the values not yet read keep their defaults and the error pattern has been followed.
bool CargaParametros(AppContext& ctx);

// A build may carry a fixed company name that replaces the stored one (empty: none).
const char* empresaFija();

} // namespace krv3
