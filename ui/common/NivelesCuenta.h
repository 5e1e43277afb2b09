#pragma once

#include "ui/common/DatasetTableModel.h"
#include "ui/common/Navigator.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace krv3 {

class AppContext;
class Dataset;
class DatasetGrid;
class UiPort;

// A level of an account tree (work, account, sub-account, sub-sub-account, budget entry...): a
// page with the names of the rows above it, the level's grid and its buttons.
struct DefinicionNivel {
    QString grid;      // the grid's object name; its view is named the same with "View" after it
    std::vector<DatasetTableModel::Columna> columnas;
    Navigator::Buttons botones = Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                 Navigator::Cancel;
    bool soloLectura = false; // the grid's cells, switched later by the window's enabling
    QString mensajeError;     // storing a row of the level failed
    // The label above the grid (object name; none when empty) and how it is announced.
    QString etiqueta;
    QString etiquetaAccesible = QStringLiteral("Nombre de Cuenta");
    int margen = -1; // the page's margins; -1 keeps the style's
};

// What the level's buttons, keys and stores do; an empty one is left alone.
struct AccionesNivel {
    std::function<bool()> antesDeGrabar; // the header first: false stops the row's store
    std::function<void()> inserta, borra, graba;
    std::function<void()> refresca; // after a cancelled edit
    std::function<void()> activa;   // Enter or a double click on a row of a level that has rows
    std::function<void()> grabado;  // a row stored by leaving it
};

struct PaginaNivel {
    QWidget* widget = nullptr; // the page
    QVBoxLayout* layout = nullptr;
    QLabel* nombres = nullptr; // the label above, when asked for
    DatasetGrid* grid = nullptr;
};

// Builds the level's page as a child of the window, the grid over the dataset, its signals
// routed to the actions in the window's context.
PaginaNivel construyeNivelCuenta(AppContext& ctx, Dataset& ds, QWidget* ventana, DefinicionNivel def,
                                 AccionesNivel acciones);

// The code and the name of the dataset's current row, one space apart ("1000 Obra Negra").
QString codigoNombre(const Dataset& ds, const QString& campo, const QString& nombre = QStringLiteral("Nombre"));

// The path above each level: label i shows the parts 0 to i as "Caption: value", three spaces
// apart. A null label is skipped (its level shows its path another way).
void muestraRuta(const std::vector<QLabel*>& etiquetas, const std::vector<std::pair<QString, QString>>& partes);

// Whether the level's insert and delete buttons are offered.
void muestraAltas(DatasetGrid* grid, bool altas, bool bajas);

// An account (nivelCuenta 0), sub-account (1) or sub-sub-account (2) needs the rows above it:
// "Registrar Cuenta primero" / "Cuenta y SubCuenta" is told and true returned when one is missing.
bool faltaCuentaSuperior(UiPort& ui, int nivelCuenta, const Dataset& cuentas, const Dataset& subCuentas);

// Fills a new row of the level from the picker's choice s: the codes above it from the current
// account and sub-account, its own code and its name from the choice.
void llenaCuenta(Dataset& ds, int nivelCuenta, const QVariantMap& s, const Dataset& cuentas,
                 const Dataset& subCuentas);

} // namespace krv3
