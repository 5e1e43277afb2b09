#pragma once

#include <QString>

namespace krv3 {

struct RegUsuario;

// What the work editor lets the user change, decided from the work's authorization,
// status and type and the user's positions 41, 45, 46, 49 and 52. No widgets, no database.
struct PermisoColumna {
    bool visible = true;
    bool soloLectura = false;
    bool operator==(const PermisoColumna&) const = default;
};

struct PermisosObra {
    bool encabezadoEditable = false;    // header and "Observaciones"
    bool navegadorObra = false;         // the work navigator and the projection's "Actualizar"
    bool autorizar = false;             // "Autorizar"
    bool cuentasSoloLectura = true;     // the three account grids
    bool cuentasPotencial = false;      // Potencial and DisponiblePotencial in the account grids
    bool presupuestoSoloLectura = true; // the whole budget-entry grid
    PermisoColumna presupuesto;         // budget Presupuesto
    PermisoColumna agregado;            // PresupuestoAgregado
    PermisoColumna agregadoCF;          // PresupuestoAgregadoC and PresupuestoAgregadoF
    PermisoColumna potencial;           // budget Potencial
    PermisoColumna datos;               // Fecha, Dolares, TipoCambio, Comentario
    bool operator==(const PermisosObra&) const = default;
};

struct EstadoObra {
    bool autorizado = false;
    QString estatus;  // "ACTIVA" or "TERMINADA" (empty: unknown)
    QString tipoObra; // "CONSTRUCCION" shows the potential columns
};

PermisosObra CalculaPermisosObra(const EstadoObra& obra, const RegUsuario& usuario);

} // namespace krv3
