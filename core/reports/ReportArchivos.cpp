/*
 * Checks the file names that reports and image elements may use, and resolves them inside the data
 * folder. Report and image names must be bare names. An image path is followed through links and
 * kept only if it stays below the folder. A PDF export gets a name that no file in the folder
 * already has.
 */
#include "core/reports/ReportArchivos.h"

#include <QDir>
#include <QFileInfo>

namespace krv3 {

bool nombreReporteValido(const QString& reporteArchivo) {
    // The name is judged after trimming, so spaces around it neither count toward the 40
    // characters nor make it invalid.
    const QString n = reporteArchivo.trimmed();
    if (n.isEmpty()) return true;
    if (n.size() > 40) return false;
    if (n == QLatin1String(".") || n == QLatin1String("..")) return false;
    for (QChar c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

bool nombreImagenValido(const QString& archivo) {
    // Unlike a report name, an image name is not trimmed, may not be empty and has no length
    // limit.
    if (archivo.isEmpty() || archivo == QLatin1String(".") || archivo == QLatin1String("..")) return false;
    for (QChar c : archivo)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

QString rutaImagenReporte(const QString& dataFolder, const QString& archivo) {
    if (dataFolder.isEmpty() || !nombreImagenValido(archivo)) return {};
    // canonicalFilePath is empty for a path that does not exist, and the next check turns that
    // into an empty result.
    const QString folder = QFileInfo(dataFolder).canonicalFilePath();
    const QString target = QFileInfo(QDir(dataFolder).filePath(archivo)).canonicalFilePath();
    if (folder.isEmpty() || target.isEmpty()) return {};
    // Inside means directly in the folder or below it, never a sibling that shares its prefix.
    if (!target.startsWith(folder + QLatin1Char('/')) || !QFileInfo(target).isFile()) return {};
    return target;
}

QString nombrePdfReporte(const QString& dataFolder, int modulo, const QDate& fecha) {
    const QString base = QStringLiteral("KRVREP%1-%2")
                             .arg(modulo, 3, 10, QLatin1Char('0'))
                             .arg(fecha.toString(QStringLiteral("yyyyMMdd")));
    const QDir dir(dataFolder);
    QString name = base + QStringLiteral(".PDF");
    // Example: module 5 gives KRVREP005-<date>.PDF; if that file and the -2 file both exist, the
    // loop settles on the -3 name.
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QStringLiteral("-%1.PDF").arg(n);
    return name;
}

} // namespace krv3
