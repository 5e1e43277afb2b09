#pragma once

namespace krv3 {

// The access positions the reception editor checks.
namespace AccesoRecC {
inline constexpr int Contado = 122;          // processing to cash
inline constexpr int Cancelar = 123;         // cancelling a processed reception
inline constexpr int Reportes = 124;         // special reports
inline constexpr int EditarProcesada = 129;  // reference and concept of a processed reception
inline constexpr int Liga = 134;             // choosing what the reception is linked to
inline constexpr int Revisada = 135;         // the reviewed mark
inline constexpr int Agregar = 137;          // new reception
inline constexpr int Borrar = 138;           // deleting a reception
inline constexpr int Credito = 139;          // processing to credit
inline constexpr int Exportar = 255;         // spreadsheet export
} // namespace AccesoRecC

// What the user holds, as the editor's enabling needs it.
struct DerechosRecC {
    bool agregar = false;         // position 137
    bool borrar = false;          // position 138
    bool editarProcesada = false; // position 129
    bool liga = false;            // position 134
    bool revisada = false;        // position 135
    bool administrador = false;   // user type "ADMINISTRADOR"
};

// Which controls of the reception editor are enabled (or shown) for a reception in a state.
struct HabilitacionRecC {
    bool encabezado = false;         // header fields, pickers, terms, types, area, order, buyer
    bool referenciaConcepto = false; // "Referencia" and "Concepto"
    bool liga = false;               // the "Liga" choice
    bool revisada = false;           // the "Revisada" box
    bool contado = false;            // "Co&ntado"
    bool credito = false;            // "C&rédito"
    bool pagos = false;              // "P&agos"
    bool lineas = false;             // the lines navigator and the line window
    bool altasDistribucion = false;  // insert and delete of the four distribution navigators
    bool montosDistribucion = false; // sub-sub-account amounts editable in the grid
    bool nueva = false;              // header navigator insert
    bool borrar = false;             // header navigator delete
    bool procesarPendientes = false; // "Procesar de Contado Recepciones Pendientes" shown

    bool operator==(const HabilitacionRecC&) const = default;
};

// The enabling of the editor: a pure function of the reception's state and the user's rights.
HabilitacionRecC habilitacionRecC(bool procesada, const DerechosRecC& d);

} // namespace krv3
