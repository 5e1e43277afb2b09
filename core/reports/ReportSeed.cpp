#include "core/reports/ReportSeed.h"

#include "core/data/Database.h"
#include "core/reports/ReportModulos.h"

#include <QDateTime>

namespace krv3 {

void seedDemoReports(Database& db) {
    struct Row {
        int sistema, modulo, reporte;
        const char* nombre;
        const char* archivo;
    };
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
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleOrdenCompra, 2, "Orden de Compra en Dólares",
         "OrdCompraDolares.QR2"},
        {ReporteModulo::SistemaCompras, ReporteModulo::DetalleOrdenCompra, 3, "Orden de Compra en Euros",
         "OrdCompraEuros.QR2"},
    };
    const QDateTime now = db.serverNow();
    for (const Row& r : rows)
        db.execute(QStringLiteral(
                       "INSERT INTO KRVRep (Sistema, Modulo, Reporte, ReporteNombre, ReporteArchivo, "
                       "Capturo, FechaAlta, FechaAltaHora) VALUES (?, ?, ?, ?, ?, 'CARGA INICIAL', ?, ?)"),
                   {r.sistema, r.modulo, r.reporte, QString::fromUtf8(r.nombre),
                    QString::fromLatin1(r.archivo), now.date(), now.time()});
}

} // namespace krv3
