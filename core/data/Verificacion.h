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

// Each module lists its checks in its manifest; verificaTodo() (core/app) runs them all.

// Counters that lag behind the numbers already stored would hand out used numbers.
std::vector<Diferencia> verificaFolios(Database& db, bool repair);

} // namespace krv3
