/*
 * Inserts a fixed set of catalog rows into KRVRep, each naming a shipped report definition file
 * for the demo company. Every row carries a system and module pair, a report number within that
 * module, a display name and a file name. All rows share the same creator text, 'CARGA INICIAL',
 * and one server timestamp.
 */
#include "core/reports/ReportSeed.h"

#include "core/data/Database.h"
#include "core/reports/ReportModulos.h"

#include <QDateTime>

namespace krv3 {

void seedDemoReports(Database& db) {
    // Plain const char* fields let the table be a constant array that needs no work at run time.
    struct Row {
        int sistema, modulo, reporte;
        const char* nombre;
        const char* archivo;
    };
    // The report number counts within one module. DetalleOrdenCompra has reports 1 to 3 and
    // RecepcionesPagos has 1 to 6, so one module can offer several reports side by side.
    static const Row rows[] = {
        {ReporteModulo::SistemaProductos, ReporteModulo::Productos, 1, "Catálogo de Productos",
         "PRODCAT.QR2"},
        {ReporteModulo::SistemaProductos, ReporteModulo::DetalleProducto, 1, "Detalle de Producto",
         "PRODDET.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::Proveedores, 1, "Catálogo de Proveedores",
         "PROVCAT.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleProveedor, 1, "Detalle de Proveedor",
         "PROVDET.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::MovimientosProveedor, 1,
         "Movimientos Registrados de Proveedor", "PROVMS.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::Obras, 1, "Obras Registradas", "OBRAS.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleObra, 1, "Detalle de Obra", "OBRADET.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleOrdenCompra, 1, "Orden de Compra", "OrdCompra.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleContrato, 1, "Contrato", "Contrato.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleOrdenCompra, 2, "Orden de Compra en Dólares",
         "OrdCompraDolares.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleOrdenCompra, 3, "Orden de Compra en Euros",
         "OrdCompraEuros.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos, 1, "Solicitud de Pago CIA1",
         "SolicitudPagoCIA1.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos, 2, "Solicitud de Pago CIA1 en Dólares",
         "SolicitudPagoCIA1Dolares.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos, 3, "Solicitud de Pago CIA1 en Euros",
         "SolicitudPagoCIA1Euros.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos, 4, "Solicitud de Pago CIA2",
         "SolicitudPagoCIA2.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos, 5, "Solicitud de Pago CIA2 en Dólares",
         "SolicitudPagoCIA2Dolares.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos, 6, "Solicitud de Pago CIA2 en Euros",
         "SolicitudPagoCIA2Euros.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::Pagos, 1, "Pagos por Día", "PagoDia.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::PagosFiltros, 1, "Antigüedad de Saldos por Proveedor",
         "AntigSaldosProv.QR2"},
    };
    // Read once before the loop, so every row gets identical stamps. The time comes from the
    // database server, not from the local clock.
    const QDateTime now = db.serverNow();
    // Each row is a separate INSERT, and nothing here looks for existing rows. Whether a second
    // run adds duplicates depends on KRVRep's own keys. Names are decoded as UTF-8 because of
    // their accented letters; file names are decoded as Latin-1. The date and the time go into the
    // separate FechaAlta and FechaAltaHora columns.
    for (const Row& r : rows)
        db.execute(QStringLiteral(
                       "INSERT INTO KRVRep (Sistema, Modulo, Reporte, ReporteNombre, ReporteArchivo, "
                       "Capturo, FechaAlta, FechaAltaHora) VALUES (?, ?, ?, ?, ?, 'CARGA INICIAL', ?, ?)"),
                   {r.sistema, r.modulo, r.reporte, QString::fromUtf8(r.nombre),
                    QString::fromLatin1(r.archivo), now.date(), now.time()});
}

} // namespace krv3
