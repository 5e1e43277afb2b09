#pragma once

#include "core/data/Database.h"
#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportFile.h"
#include "core/reports/ReportPlaceholders.h"

#include <optional>

// The report catalog (KRVRep) and the definition files it names in the data folder.
namespace krv3 {

struct ReportCatalogEntry {
    int Sistema = 0;
    int Modulo = 0;
    int Reporte = 0;
    QString ReporteNombre;
    QString ReporteArchivo;
};

// The catalog row, or nothing when there is none.
std::optional<ReportCatalogEntry> leeReporteCatalogo(Database& db, int sistema, int modulo, int reporte);

// The report list of one module as the report window edits it: the catalog rows of one system
// and module (in report order, the table's key), the columns shown and their captions.
struct ListaReportesModulo {
    static QString condicion(); // with the system and module bound
    static Binds valores(int sistema, int modulo);
    static QStringList columnas();
    static QStringList titulos();
};

// Where a catalog file name lives: the data folder plus the name, never a path of its own.
QString archivoReporte(const QString& dataFolder, const QString& reporteArchivo);

// The message a missing definition file gives, exactly as the report window shows it.
QString mensajeNoExisteReporte(const QString& reporteArchivo);

// The definitions shipped with the program (the reports folder of the source tree, built into
// the program) are copied into the data folder when no file of that name is there yet; a file
// an administrator edited is never overwritten. Returns the names copied.
QStringList instalaReportesIncluidos(const QString& dataFolder);
// The names of the shipped definitions.
QStringList reportesIncluidos();

// Loads a definition and fills its placeholders, as every report is prepared right after it is
// read from disk.
ReportFileResult cargaReporte(const QString& path, const ReportFill& fill, ReportDefinition* out);

} // namespace krv3
