#include "core/reports/ReportSeed.h"

#include "core/data/Database.h"

#include <QDateTime>

namespace krv3 {

void seedDemoReports(Database& db) {
    struct Row {
        int sistema, modulo, reporte;
        const char* nombre;
        const char* archivo;
    };
    static const Row rows[] = {
        {1, 0, 1, "Catálogo de Productos", "PRODCAT.QR2"},
        {1, 1, 1, "Detalle de Producto", "PRODDET.QR2"},
        {6, 9, 1, "Catálogo de Proveedores", "PROVCAT.QR2"},
        {6, 10, 1, "Detalle de Proveedor", "PROVDET.QR2"},
        {6, 12, 1, "Movimientos Registrados de Proveedor", "PROVMS.QR2"},
        {6, 21, 1, "Obras Registradas", "OBRAS.QR2"},
        {6, 22, 1, "Detalle de Obra", "OBRADET.QR2"},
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
