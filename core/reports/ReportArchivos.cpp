#include "core/reports/ReportArchivos.h"

#include <QDir>
#include <QFileInfo>

namespace krv3 {

bool nombreReporteValido(const QString& reporteArchivo) {
    const QString n = reporteArchivo.trimmed();
    if (n.isEmpty()) return true;
    if (n.size() > 40) return false;
    if (n == QLatin1String(".") || n == QLatin1String("..")) return false;
    for (QChar c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

QString nombrePdfReporte(const QString& dataFolder, int modulo, const QDate& fecha) {
    const QString base = QStringLiteral("KRVREP%1-%2")
                             .arg(modulo, 3, 10, QLatin1Char('0'))
                             .arg(fecha.toString(QStringLiteral("yyyyMMdd")));
    const QDir dir(dataFolder);
    QString name = base + QStringLiteral(".PDF");
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QStringLiteral("-%1.PDF").arg(n);
    return name;
}

} // namespace krv3
