/*
 * Turns a work's authorization, status and type, plus the user's positions, into the editor's
 * permission set, without touching widgets or the database. Column flags are set first from
 * authorization and status. The potentials-only case then narrows them. Last, a user holding none
 * of positions 46, 49 and 52 gets every budget column read only.
 */
#include "core/works/PermisosObra.h"

#include "core/data/RegUsuario.h"
#include "core/session/Accesos.h"

namespace krv3 {

PermisosObra CalculaPermisosObra(const EstadoObra& obra, const RegUsuario& u) {
    const bool A = obra.autorizado;
    const bool ACT = obra.estatus == QLatin1String("ACTIVA");
    const bool TER = obra.estatus == QLatin1String("TERMINADA");
    const bool C = obra.tipoObra == QLatin1String("CONSTRUCCION");
    const bool p46 = u.tieneAcceso(Acceso::PresupuestoObra), p49 = u.tieneAcceso(Acceso::PresupuestoAgregado),
               p52 = u.tieneAcceso(Acceso::PresupuestoPotencial);

    PermisosObra p;
    p.encabezadoEditable = !TER && u.tieneAcceso(Acceso::EditarObra);
    p.navegadorObra = !TER;
    // Authorizing requires an ACTIVA work that is not yet authorized; an empty status gives false.
    p.autorizar = !A && ACT;
    p.cuentasSoloLectura = !u.tieneAcceso(Acceso::CuentasObra);
    p.cuentasPotencial = C;
    p.presupuestoSoloLectura = !p46 && !p49 && !p52;

    p.presupuesto.soloLectura = A || TER;
    // Editable only in an authorized, active work with position 49; e.g. authorized and ACTIVA but
    // without 49 stays read only.
    p.agregado.soloLectura = !(A && ACT && p49);
    p.agregadoCF.soloLectura = p.agregado.soloLectura;
    p.potencial.soloLectura = !(A && ACT && p52);
    p.potencial.visible = C;
    // Whoever may only type potentials keeps the authorized entries as they are.
    if (!p46 && !p49 && p52 && A && ACT) {
        p.datos.soloLectura = true;
        p.agregadoCF.visible = false;
    }
    if (p.presupuestoSoloLectura)
        for (PermisoColumna* c : {&p.presupuesto, &p.agregado, &p.agregadoCF, &p.potencial, &p.datos})
            c->soloLectura = true;
    return p;
}

} // namespace krv3
