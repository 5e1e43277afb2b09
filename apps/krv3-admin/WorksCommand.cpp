/*
 * Runs `works refresh`. It first builds the list of (office, work) pairs: either the single pair
 * named by --work, after checking that it exists in KRVObra, or every KRVObra row in key order. It
 * then calls RefrescaObra on each pair with the server's current time. A DbError on one work is
 * printed and counted and the loop goes on, so one bad work does not stop the others. The exit
 * code is a failure whenever any work failed.
 */
#include "WorksCommand.h"

#include "AdminOptions.h"

#include "core/orders/RecalculoObra.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTextStream>

namespace krv3 {

namespace {

// Builds a QString from a UTF-8 literal; the messages carry accented letters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

int fail(int code, const QString& message) {
    QTextStream err(stderr);
    err << "krv3-admin: " << message << Qt::endl;
    return code;
}

} // namespace

int cmdWorks(Database& db, const QStringList& words) {
    if (words.value(0) != QLatin1String("refresh"))
        return fail(ExitUsage, L("works: se espera refresh [--work OFICINA-OBRA]"));
    const CommandArgs args(words.mid(1), {L("--work")}, {});
    if (!args.error().isEmpty()) return fail(ExitUsage, args.error());
    if (!args.positional().isEmpty()) return fail(ExitUsage, L("works refresh solo acepta --work OFICINA-OBRA"));

    std::vector<std::pair<QString, QString>> obras;
    if (args.has(L("--work"))) {
        // The work as its messages name it: office and work joined by "-".
        const QString clave = args.value(L("--work")).trimmed();
        // guion is the first '-'. It must be neither the first nor the last character: 01-0001
        // splits into 01 and 0001, while -0001, 01- and 010001 (guion is -1) are refused. Later
        // hyphens stay in the work part, so 01-00-1 gives work 00-1.
        const qsizetype guion = clave.indexOf(QLatin1Char('-'));
        if (guion <= 0 || guion == clave.size() - 1)
            return fail(ExitUsage, L("--work espera OFICINA-OBRA, por ejemplo 01-0001"));
        const QString oficina = clave.left(guion), obra = clave.mid(guion + 1);
        // A missing work is an ExitFailed, not a usage error: the syntax was right, but the key
        // matched no row.
        if (db.scalar(L("SELECT COUNT(*) FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra}).toInt() == 0)
            return fail(ExitFailed, L("No existe la obra ") + clave);
        obras.push_back({oficina, obra});
    } else {
        QSqlQuery q = db.exec(L("SELECT Oficina, Obra FROM KRVObra ORDER BY Oficina, Obra"));
        while (q.next())
            obras.push_back({q.value(0).toString(), q.value(1).toString()});
    }

    QTextStream out(stdout);
    int hechas = 0, fallidas = 0;
    for (const auto& [oficina, obra] : obras) {
        const QString clave = oficina + L("-") + obra;
        try {
            // The server time is read once per work, so each refresh gets its own time stamp.
            const ResumenRefresco r = RefrescaObra(db, oficina, obra, db.serverNow());
            out << "Obra " << clave << ": comprometido, por pagar y ejercido recalculados; " << r.ordenes
                << " órdenes de compra, " << r.contratos << " contratos" << Qt::endl;
            ++hechas;
        } catch (const DbError& e) {
            // Nothing of this work was kept; the next one is tried.
            fail(ExitFailed, L("Obra ") + clave + L(": no se actualizó: ") + e.text());
            ++fallidas;
        }
    }
    out << "Obras actualizadas: " << hechas << (fallidas ? L(". Con error: %1.").arg(fallidas) : L(".")) << Qt::endl;
    // Any single failed work makes the whole run fail, even when the others were refreshed.
    return fallidas ? ExitFailed : ExitOk;
}

} // namespace krv3
