/*
 * Works out which order-editor controls are enabled: editing controls only while the order is
 * unprocessed, exercise assignment only once processed, the rest from the user's rights.
 */
#include "ui/orders/HabilitacionOC.h"

namespace krv3 {

HabilitacionOC habilitacionOC(bool procesada, const DerechosOC& d) {
    HabilitacionOC h;
    h.encabezado = !procesada;
    h.referenciaConcepto = !procesada || d.editarProcesada;
    h.procesar = !procesada;
    h.lineas = !procesada;
    h.asignarEjercido = procesada;
    h.altasDistribucion = !procesada;
    h.montosDistribucion = !procesada;
    h.nueva = d.agregar;
    h.procesarPendientes = d.administrador;
    return h;
}

} // namespace krv3
