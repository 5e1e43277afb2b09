#pragma once

#include "core/data/Manifiesto.h"

#include <QStringList>

#include <vector>

namespace krv3 {

class Database;

// The modules of the program, in the order their parts are applied (demo rows, checks,
// commands). A new module adds its manifest here and nowhere else.
const std::vector<ManifiestoModulo>& manifiestos();

// The names of the modules, in that order.
QStringList nombresModulos();

// Applies every manifest once: record rules, report providers and main-window commands. The
// programs and the test mains call it before opening anything; later calls do nothing.
void registraModulos();

// Every consistency check of every module, the counters' first.
std::vector<Verificacion> verificaciones();

// Runs every check; with repair, all rewrites happen in one transaction.
std::vector<Diferencia> verificaTodo(Database& db, bool repair);

} // namespace krv3
