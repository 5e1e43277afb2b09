#pragma once

#include "core/data/Verificacion.h"

#include <QString>

#include <functional>
#include <vector>

namespace krv3 {

class Database;
class RegistroReglas;

// What a module's demo step gets: the database being filled (inside the demo load's
// transaction, with the company, its offices and the lookup catalogs already there) and where
// the demo keeps its documents.
struct SemillaDemo {
    Database& db;
    QString passwordKey;
    QString documentsFolder;
};

// A command of the main window that opens a module window.
struct ComandoModulo {
    int modulo;          // the window's number in the main window (Modulo)
    const char* comando; // caption of the command
    const char* titulo;  // caption of the module window
    int posicion;        // access position that guards it
    const char* menu;    // nullptr: a launcher button; otherwise the menu that holds it
};

// Everything a module adds to the program, declared in one small file of its own folder and
// applied, module by module in a fixed order, by the application layer: the record rules of its
// tables, its consistency checks, its demo rows, the data its reports read when run without a
// window, and the main-window commands of its windows. Parts a module lacks stay empty.
struct ManifiestoModulo {
    QString nombre; // the module's folder: "catalogs", "works"
    std::function<void(RegistroReglas&)> reglas;
    std::vector<Verificacion> verificaciones;
    std::function<void(const SemillaDemo&)> demo;
    std::function<void()> reportes;
    std::vector<ComandoModulo> comandos;
};

} // namespace krv3
