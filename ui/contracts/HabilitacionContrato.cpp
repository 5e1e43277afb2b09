/*
 * Works out the editor's enabling from two status groups and three rights, matching the status
 * text exactly and with case.
 */
#include "ui/contracts/HabilitacionContrato.h"

namespace krv3 {

HabilitacionContrato habilitacionContrato(const QString& estatus, const DerechosContrato& d) {
    // A status outside the four names is neither closed nor current. With the add right it still
    // gets the general data and editable amounts, but no distribution inserts, change orders or
    // ABIERTO item.
    const bool cerrado = estatus == QLatin1String("CERRADO") || estatus == QLatin1String("CANCELADO");
    const bool vigente = estatus == QLatin1String("ABIERTO") || estatus == QLatin1String("PENDIENTE");
    HabilitacionContrato h;
    h.datosGenerales = !cerrado && d.agregar;
    h.montosEditables = !cerrado;
    h.altasDistribucion = vigente && d.distribucion;
    h.ordenCambio = vigente && d.ordenesCambio;
    // For example, CERRADO with the distribution right gives asignaAbierto true and gridsEditables
    // true, but datosGenerales, montosEditables and altasDistribucion false.
    h.asignaAbierto = cerrado && d.distribucion;
    h.gridsEditables = d.distribucion;
    return h;
}

} // namespace krv3
