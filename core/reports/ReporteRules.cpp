/*
 * Record rules for the report catalog. A new record takes the window's system and module plus the
 * creation seals. Each post first checks the file name, then applies the change seals.
 */
#include "core/reports/ReporteRules.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Sellos.h"
#include "core/reports/ReportArchivos.h"

namespace krv3 {

QString mensajeArchivoReporteInvalido(const QString& reporteArchivo) {
    return QStringLiteral(
               "El Archivo de Reporte debe ser un nombre de archivo de la carpeta del programa: ") +
           reporteArchivo;
}

void ReporteRules::onNewRecord(Dataset& ds) {
    ds.setValue(QStringLiteral("Sistema"), sistema_);
    ds.setValue(QStringLiteral("Modulo"), modulo_);
    SellaAlta(ctx_, ds);
}

void ReporteRules::beforePost(Dataset& ds) {
    const QString archivo = ds.text(QStringLiteral("ReporteArchivo"));
    if (!nombreReporteValido(archivo)) {
        ctx_.ui.beep();
        ctx_.ui.error(mensajeArchivoReporteInvalido(archivo));
        // Throwing Abort cancels the post after the user has seen the message, so a refused record
        // never receives the change seals below.
        throw Abort();
    }
    SellaCambio(ctx_, ds);
}

} // namespace krv3
