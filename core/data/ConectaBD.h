#pragma once

#include "core/data/Database.h"

namespace krv3 {

class UiPort;

// Opens the connection named by the settings with the bootstrap credential. On failure it
// beeps, shows "Error al abrir la Base de Datos '<name>'. Verificar..." and the error text,
// and returns null.
std::unique_ptr<Database> ConectaBD(const ConnectionSettings& settings, UiPort& ui);

} // namespace krv3
