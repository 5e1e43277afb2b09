/*
 * Runs the `report export` subcommand. It checks the numeric system, module and report keys and
 * the output path, finds the catalog entry and its layout file, and loads that layout with a fill
 * of user, company name and both filters. It then asks the module's registered provider for row
 * sources that read only the columns the layout prints. An output name ending in .pdf goes through
 * the streamed PDF exporter; any other name goes to the detail exporter, which picks its format
 * from the file name. Each failure is printed to standard error and returned as the exit code, so
 * the caller only passes the result on.
 */
#include "ReportCommand.h"

#include "AdminOptions.h"

#include "core/data/UiPort.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportDetailExport.h"
#include "core/reports/ReportLayout.h"
#include "core/data/ReportProviders.h"
#include "core/reports/ReportRenderer.h"

#include <QFileInfo>
#include <QTextStream>

namespace krv3 {

namespace {

// Prints the message to standard error with the tool's prefix and returns the given code, so a
// caller can report and leave in one statement.
int fail(int code, const QString& message) {
    QTextStream err(stderr);
    err << "krv3-admin: " << message << Qt::endl;
    return code;
}

// Parses text as an int into out and reports whether it parsed; empty or non-numeric text returns
// false, and out is then the 0 that toInt gives.
bool number(const QString& text, int* out) {
    bool ok = false;
    *out = text.toInt(&ok);
    return ok;
}

} // namespace

// A platform the user already set is kept. qEnvironmentVariableIsEmpty also treats a variable set
// to an empty string as unset, so that case gets offscreen too.
void preparaSinPantalla() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

int cmdReport(Database& db, const ConnectionSettings& settings, const QStringList& words) {
    const CommandArgs args(words.mid(1),
                           {QStringLiteral("--system"), QStringLiteral("--module"),
                            QStringLiteral("--report"), QStringLiteral("--out"), QStringLiteral("--key"),
                            QStringLiteral("--filter"), QStringLiteral("--filter2")},
                           {});
    // The verb is checked before any option error is reported, so a wrong verb gets this message
    // even when the options are also bad.
    if (words.value(0) != QLatin1String("export"))
        return fail(ExitUsage, QStringLiteral("report: use export"));
    if (!args.error().isEmpty()) return fail(ExitUsage, args.error());
    int sistema = 0, modulo = 0, reporte = 0;
    // All three keys must parse as integers and --out must be non-empty; for example, --system 1
    // --module abc stops here with the usage message, not with a catalog miss.
    if (!number(args.value(QStringLiteral("--system")), &sistema) ||
        !number(args.value(QStringLiteral("--module")), &modulo) ||
        !number(args.value(QStringLiteral("--report")), &reporte) ||
        args.value(QStringLiteral("--out")).isEmpty())
        return fail(ExitUsage,
                    QStringLiteral("report export necesita --system, --module y --report numéricos y --out"));
    const QString out = args.value(QStringLiteral("--out"));

    // Runs before the catalog entry's file is looked for under the same data folder.
    instalaReportesIncluidos(settings.dataFolder);
    const auto entry = leeReporteCatalogo(db, sistema, modulo, reporte);
    if (!entry)
        return fail(ExitFailed,
                    QStringLiteral("No existe el reporte %1/%2/%3 en el catálogo de reportes (KRVRep).")
                        .arg(sistema)
                        .arg(modulo)
                        .arg(reporte));
    const QString path = archivoReporte(settings.dataFolder, entry->ReporteArchivo);
    // An entry with an empty file name is refused outright, whatever the joined path turns out to
    // be.
    if (entry->ReporteArchivo.isEmpty() || !QFileInfo::exists(path))
        return fail(ExitFailed, mensajeNoExisteReporte(entry->ReporteArchivo));
    // Without a provider for this system and module there is no way to read the module's rows
    // here, so the export stops before any rendering.
    const ReportProvider* provider = ReportProviders::busca(sistema, modulo);
    if (!provider)
        return fail(ExitFailed,
                    QStringLiteral("El módulo %1/%2 no entrega datos para reportes fuera de su ventana.")
                        .arg(sistema)
                        .arg(modulo));

    // Besides its rows, the layout can print these values: a fixed user name for this tool, the
    // company name from the KRV parameter row, and the two filters as given.
    ReportFill fill;
    fill.usuario = QStringLiteral("krv3-admin");
    fill.empresa = db.LeeValor(QStringLiteral("KRVParam"), QStringLiteral("EmpresaNombre"),
                               QStringLiteral("Sistema = ?"), {QStringLiteral("KRV")})
                       .toString();
    fill.filtro = args.value(QStringLiteral("--filter"));
    fill.filtro2 = args.value(QStringLiteral("--filter2"));
    ReportDefinition def;
    const ReportFileResult loaded = cargaReporte(path, fill, &def);
    if (!loaded.ok) return fail(ExitFailed, loaded.error);

    // The report is known before its rows are read: the statements keep only the columns it prints.
    const ReportSources sources =
        provider->sources({db, args.value(QStringLiteral("--key")), columnasDeReporte(def)});
    // A layout that names no source uses the provider's first one; if it names a source the
    // provider lacks, master is null.
    const ReportSource* master = def.source.isEmpty() ? sources.first() : sources.find(def.source);
    // Only a --key run insists on rows. Without a key, an empty master still exports; with one, a
    // missing or empty master means the key matched nothing.
    if (args.has(QStringLiteral("--key")) && (!master || master->rowCount() == 0))
        return fail(
            ExitFailed,
            QStringLiteral("No hay datos para la clave %1.").arg(args.value(QStringLiteral("--key"))));

    QTextStream stdOut(stdout);
    // The suffix test ignores case, so out.PDF also takes this path; every other extension falls
    // through to the detail export.
    if (QFileInfo(out).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        ReportLayoutOptions options;
        options.dataFolder = settings.dataFolder;
        // Written page by page as laid out: a long report never sits whole in memory.
        const ReportPdfResult r = exportReportPdfStreamed(def, sources, options, out, entry->ReporteNombre);
        if (!r.ok) return fail(ExitFailed, r.error);
        stdOut << "Reporte " << entry->ReporteNombre << " (" << entry->ReporteArchivo
               << "): " << r.pages << " páginas en " << out << Qt::endl;
        for (const QString& w : r.warnings)
            stdOut << "  aviso: " << w << Qt::endl;
        return ExitOk;
    }
    // The detail exporter needs a UI port; a silent one is given because no window exists to show
    // anything in.
    SilentUiPort ui;
    const ExportResult r = exportReportDetail(def, sources, formatForFileName(out), out, ui);
    if (!r.ok) return fail(ExitFailed, r.error);
    // The detail path reports rows written, where the PDF path reports pages.
    stdOut << "Reporte " << entry->ReporteNombre << ": " << r.rows << " renglones en " << out << Qt::endl;
    return ExitOk;
}

} // namespace krv3
