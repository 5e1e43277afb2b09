/*
 * Maps a reception's processed state and the user's rights to the editor's flags: editing controls
 * only before processing, payments only after, and the new, delete, reviewed and administrator
 * flags from rights alone.
 */
#include "ui/receptions/HabilitacionRecC.h"

namespace krv3 {

HabilitacionRecC habilitacionRecC(bool procesada, const DerechosRecC& d) {
    HabilitacionRecC h;
    h.encabezado = !procesada;
    h.referenciaConcepto = !procesada || d.editarProcesada;
    h.liga = !procesada && d.liga;
    h.revisada = d.revisada;
    h.contado = !procesada;
    h.credito = !procesada;
    h.pagos = procesada;
    h.lineas = !procesada;
    h.altasDistribucion = !procesada;
    h.montosDistribucion = !procesada;
    h.nueva = d.agregar;
    h.borrar = d.borrar;
    h.procesarPendientes = d.administrador;
    return h;
}

} // namespace krv3
