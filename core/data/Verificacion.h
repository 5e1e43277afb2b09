#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace krv3 {

class Database;

// One stored value that differs from what the stored rows say it must be.
struct Diferencia {
    QString tabla;
    QString clave;
    QString columna;
    QString guardado;
    QString calculado;
    bool reparable = true;
};

// A consistency check of one module: lists differences, and rewrites them when repair is set.
struct Verificacion {
    QString nombre;
    std::function<std::vector<Diferencia>(Database&, bool repair)> revisa;
};

// Every check the built modules own; each module adds its own here.
const std::vector<Verificacion>& verificaciones();

// Runs every check; with repair, all rewrites happen in one transaction.
std::vector<Diferencia> verificaTodo(Database& db, bool repair);

// Counters that lag behind the numbers already stored would hand out used numbers.
std::vector<Diferencia> verificaFolios(Database& db, bool repair);

} // namespace krv3
