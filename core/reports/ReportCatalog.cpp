/*
 * Reads report catalog entries from KRVRep and describes the filter, columns and titles of a
 * module's report list. It lists the shipped definitions compiled in as Qt resources and copies
 * them into the data folder. It resolves a catalog file name within that folder, and fills a
 * loaded definition's placeholders.
 */
#include "core/reports/ReportCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The shipped definitions are compiled into this static library; registered explicitly so the
// linker keeps them.
static void initReportResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function at file scope.
    Q_INIT_RESOURCE(reports);
}

namespace krv3 {

namespace {
const char* const ShippedFolder = ":/reports";
}

std::optional<ReportCatalogEntry> leeReporteCatalogo(Database& db, int sistema, int modulo, int reporte) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Sistema, Modulo, Reporte, ReporteNombre, ReporteArchivo FROM KRVRep "
                               "WHERE Sistema = ? AND Modulo = ? AND Reporte = ?"),
                {sistema, modulo, reporte});
    // No matching row gives nullopt; if several rows match, only the first is read.
    if (!q.next()) return std::nullopt;
    // The file name is trimmed, so spaces stored around it never reach the path.
    return ReportCatalogEntry{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                              q.value(3).toString(), q.value(4).toString().trimmed()};
}

QString ListaReportesModulo::condicion() {
    return QStringLiteral("Sistema = ? AND Modulo = ?");
}

// The bind order matches the placeholders of condicion(): system first, then module.
Binds ListaReportesModulo::valores(int sistema, int modulo) {
    return {sistema, modulo};
}

QStringList ListaReportesModulo::columnas() {
    return {QStringLiteral("Reporte"), QStringLiteral("ReporteNombre"), QStringLiteral("ReporteArchivo")};
}

// The titles pair one to one, in order, with columnas().
QStringList ListaReportesModulo::titulos() {
    return {QStringLiteral("Reporte"), QStringLiteral("Nombre"),
            QStringLiteral("Archivo de Reporte (*.QR2)")};
}

QString archivoReporte(const QString& dataFolder, const QString& reporteArchivo) {
    // Only the file name counts: a catalog entry cannot point outside the data folder.
    return QDir(dataFolder).filePath(QFileInfo(reporteArchivo).fileName());
}

QString mensajeNoExisteReporte(const QString& reporteArchivo) {
    return QStringLiteral("No Existe el Archivo de Reporte: ") + reporteArchivo;
}

QStringList reportesIncluidos() {
    // The function-local static registers the resources once, on the first call, before the folder
    // is listed.
    static const bool registered = (initReportResources(), true);
    Q_UNUSED(registered);
    return QDir(QString::fromLatin1(ShippedFolder)).entryList(QDir::Files, QDir::Name);
}

QStringList instalaReportesIncluidos(const QString& dataFolder) {
    QStringList copied;
    QDir().mkpath(dataFolder);
    for (const QString& name : reportesIncluidos()) {
        const QString target = QDir(dataFolder).filePath(name);
        // A file already in the data folder, possibly edited, is never overwritten.
        if (QFileInfo::exists(target)) continue;
        if (QFile::copy(QString::fromLatin1(ShippedFolder) + QLatin1Char('/') + name, target)) {
            // Resource files come out read-only; the designer must be able to save over them.
            QFile::setPermissions(target,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            // Only the names actually copied are returned; a copy that fails is left out of the
            // list.
            copied << name;
        }
    }
    return copied;
}

ReportFileResult cargaReporte(const QString& path, const ReportFill& fill, ReportDefinition* out) {
    ReportFileResult r = loadReport(path, out);
    // Placeholders are replaced only after a successful load; on failure the load result is
    // returned and nothing is filled in here.
    if (r.ok) aplicaMarcadores(*out, fill);
    return r;
}

} // namespace krv3
