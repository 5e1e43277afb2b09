#pragma once

namespace krv3 {

// The access positions the order editor checks.
namespace AccesoOC {
inline constexpr int Agregar = 112;           // new order, processing, pending orders
inline constexpr int Cancelar = 113;          // cancelling an order or a pending balance
inline constexpr int Imprimir = 114;          // printing, special reports
inline constexpr int EditarProcesada = 119;   // reference and concept of a processed order
inline constexpr int AsignarEjercido = 116;   // direct exercise of an order
} // namespace AccesoOC

// What the user holds, as the editor's enabling needs it.
struct DerechosOC {
    bool agregar = false;         // position 112
    bool editarProcesada = false; // position 119
    bool administrador = false;   // user type "ADMINISTRADOR"
};

// Which controls of the order editor are enabled (or shown) for an order in a state.
struct HabilitacionOC {
    bool encabezado = false;         // the header fields, pickers and memos
    bool referenciaConcepto = false; // "Referencia" and "Concepto"
    bool procesar = false;           // "P&rocesar"
    bool lineas = false;             // the line navigator (insert, delete) and the line window
    bool asignarEjercido = false;    // the two "Asignar Ejercido" buttons
    bool altasDistribucion = false;  // insert and delete of the three distribution navigators
    bool montosDistribucion = false; // sub-sub-account Monto, Ejercido and SaldoPendiente editable
    bool nueva = false;              // header navigator insert
    bool procesarPendientes = false; // menu entry shown

    bool operator==(const HabilitacionOC&) const = default;
};

// The enabling of the editor: a pure function of the order's state and the user's rights.
// hayOrden false (an empty header) leaves every state-driven control as it is: the caller
// keeps the previous enabling.
HabilitacionOC habilitacionOC(bool procesada, const DerechosOC& d);

} // namespace krv3
