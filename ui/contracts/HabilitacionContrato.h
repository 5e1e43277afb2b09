#pragma once

#include <QString>

namespace krv3 {

// The access positions the contract editor checks.
namespace AccesoContrato {
inline constexpr int Agregar = 61;        // new contract, general data, status ABIERTO
inline constexpr int Borrar = 62;         // delete a contract
inline constexpr int Reportes = 63;       // special reports
inline constexpr int Documentos = 64;     // documents and annexes windows
inline constexpr int Distribucion = 65;   // works, accounts, distribution, recalculations
inline constexpr int NumeroAutomatico = 67; // automatic number of a new contract
inline constexpr int OrdenesCambio = 69;  // add, open or edit change orders
inline constexpr int Exportar = 255;      // data export
} // namespace AccesoContrato

// What the user holds, as the editor's enabling needs it.
struct DerechosContrato {
    bool agregar = false;      // 61
    bool distribucion = false; // 65
    bool ordenesCambio = false; // 69
};

// Which controls of the contract editor are enabled, shown or editable for a contract in a status.
struct HabilitacionContrato {
    bool datosGenerales = false;     // the general data group
    bool montosEditables = false;    // Monto and Dolares of the sub-sub-account grid
    bool altasDistribucion = false;  // insert of works and the three account levels, delete of accounts
    bool ordenCambio = false;        // "Agregar Orden de Cambio" shown
    bool asignaAbierto = false;      // the item that sets the status ABIERTO shown
    bool gridsEditables = false;     // the four distribution grids editable

    bool operator==(const HabilitacionContrato&) const = default;
};

// The enabling of the editor: a pure function of the contract's status and the user's rights.
HabilitacionContrato habilitacionContrato(const QString& estatus, const DerechosContrato& d);

} // namespace krv3
