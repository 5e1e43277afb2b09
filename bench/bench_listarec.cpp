// Opening the reception list over a large table: time to the first painted page of the real
// window (built, shown, painted, on its opening tab and date range) beside a bare
// "SELECT ... LIMIT" of the same page in the same order, a bare table view painting that page,
// and the list's grid alone.
// Usage: krv3_bench_listarec sqlite [RECEPTIONS] | krv3_bench_listarec pg CONNINFO_ENV_VAR [RECEPTIONS]
// (QT_QPA_PLATFORM=offscreen is set when no display is named)
#include "bench/BaseBench.h"
#include "bench/BenchLista.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/DbError.h"
#include "core/receptions/ListaRecepciones.h"
#include "core/session/Usuarios.h"
#include "ui/app/ListaVentanas.h"
#include "ui/common/ListGrid.h"
#include "ui/receptions/TfmFiltroRecC.h"
#include "ui/receptions/TfmRecC.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdio>

using namespace krv3;
using namespace krv3::bench;

namespace {

// Builds a QString from UTF-8 text, so literals with accents such as "Crédito" keep their
// characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Indexed by the same `i % 5` as the payment rule in carga, so each status always comes with its
// paid amount.
const char* const kEstatus[] = {"Pendiente", "No Pagada", "Parc.Pagada", "Tot.Pagada", "Cancelada"};
// Indexed by `i % 5` like the parity in carga: entries 2 and 4 are the ones that get 17.25 and
// 20.5, and every other entry gets 1.0.
const char* const kMonedas[] = {"PESOS", "PESOS", "DOLARES", "PESOS", "EUROS"};

// Receptions spread over three years up to today, two companies, ten offices and fifty suppliers,
// each with one work row.
void carga(Database& db, int n, const QDate& hoy) {
    Transaction t(db);
    // The 30 is the number of columns named and of values each add() passes below, so a column
    // added to the statement must also be added to the add() list and to this count.
    Cargador c(
        db,
        L("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
          "SubTotal, Iva, Total, Pagado, Saldo, Referencia, Moneda, Paridad, Tipo, Fecha, FacturaFecha, "
          "Factura, Comprador, TipoRecepcion, Area, TipoCompra, Concepto, RequiereObra, Liga, Contrato, "
          "TipoDocumento, ReporteCP)"),
        30);
    // One work row per reception; 5 columns, matching the five values added in the loop.
    Cargador o(db, L("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto)"), 5);
    for (int i = 1; i <= n; ++i) {
        // Chooses status, processed flag and payment together. For example, i = 7 gives e = 2,
        // "Parc.Pagada" and half paid; i = 8 gives e = 3, fully paid; e = 0 is the only
        // unprocessed case.
        const int e = i % 5;
        // Cycles from 0 to 99,720 in steps of 10, so every multiple of 9973 has a zero subtotal.
        const double sub = (i % 9973) * 10.0;
        const double total = sub * 1.16;
        const double pagado = e == 3 ? total : e == 2 ? total / 2 : 0.0;
        // Two-digit company code alternating with parity: i = 1 gives "02" and i = 2 gives "01".
        const QString cia = QStringLiteral("%1").arg(1 + i % 2, 2, 10, QLatin1Char('0'));
        const QString oficina = QStringLiteral("%1").arg(1 + i % 10, 2, 10, QLatin1Char('0'));
        // Dates walk back from today over 1,095 days and wrap. Only rows with `i % 1095` below
        // today's day of the month land in the current month that the window opens on.
        const QDate fecha = hoy.addDays(-(i % 1095));
        c.add({cia,
               oficina,
               i,
               i % 3 ? QVariant(i / 3) : QVariant(0),
               QStringLiteral("%1").arg(1 + i % 50, 4, 10, QLatin1Char('0')),
               QStringLiteral("PROVEEDOR DE PRUEBA %1").arg(1 + i % 50),
               e == 0 ? 0 : 1,
               L(kEstatus[e]),
               sub,
               sub * 0.16,
               total,
               pagado,
               total - pagado,
               QStringLiteral("REF-%1").arg(i),
               L(kMonedas[i % 5]),
               i % 5 == 2   ? 17.25
               : i % 5 == 4 ? 20.5
                            : 1.0,
               L("Crédito"),
               fecha,
               fecha,
               QStringLiteral("FAC-%1").arg(i),
               L("COMPRADOR"),
               L("NORMAL"),
               L("EDIFICACION"),
               L("GENERAL"),
               QStringLiteral("CONCEPTO %1").arg(i),
               1,
               L("OBRA"),
               QStringLiteral("C-%1").arg(i % 300),
               L("FACTURA"),
               1});
        // The work code cycles through 200 values, and Monto repeats the reception's total.
        o.add({cia, oficina, i, QStringLiteral("%1").arg(1 + i % 200, 4, 10, QLatin1Char('0')), total});
    }
    // Both loaders are flushed before the commit so that rows still held in a batch are written
    // inside the transaction.
    c.flush();
    o.flush();
    t.commit();
}

// The toolkit's own floor for this screen: a plain model and view over the same page.
qint64 bareTablePaint(Database& db, const QString& sql, const Binds& binds) {
    // The timer starts before the query, so the figure covers reading, filling the model, showing
    // and painting.
    QElapsedTimer t;
    t.start();
    QSqlQueryModel model;
    // Appends a 200-row limit, so the statement passed in must not already end in a LIMIT.
    model.setQuery(db.exec(sql + L(" LIMIT 200"), binds));
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 800);
    view.show();
    // grab() forces a real paint into a pixmap, so painting is part of the measured time.
    view.grab();
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when neither a platform nor an X display is named,
    // so the benchmark runs without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraVentanas();
    const QStringList args = QCoreApplication::arguments();
    // With "pg", argument 2 is the name of an environment variable holding the connection string
    // and the count moves to argument 3; with sqlite, the count is argument 2.
    const bool pg = args.value(1) == QLatin1String("pg");
    // Defaults to 200,000. A non-numeric or zero argument parses to 0, and std::max raises it to
    // 1.
    const int recepciones = std::max(1, args.value(pg ? 3 : 2, QStringLiteral("200000")).toInt());
    // When set, names the PNG file where the first painted page is saved, along with two filter
    // snapshots beside it.
    const QString captura = qEnvironmentVariable("KRV3_BENCH_CAPTURA");
    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    // The admin connection is kept outside the try block so the benchmark schema can still be
    // dropped after a DbError.
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    QString schema;
    int rc = 0;
    try {
        Base b = abre(pg, args.value(2), L("listarec"), dir, admin.get());
        // Saved right away, so the cleanup at the end knows which schema to drop even if a later
        // step throws.
        schema = b.settings.schema;
        Database& db = *b.db;
        SilentUiPort ui;
        AppContext ctx(db, ui, dir.path());
        CargaParametros(ctx);
        bool ok = false;
        // An administrator with "all" access is the user passed to every construye call and to the
        // window.
        ctx.usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);
        ctx.usuario.Tipo = L("ADMINISTRADOR");
        // All reception dates are laid out from the server's date, so the current-month range and
        // the data agree.
        const QDate hoy = ctx.reloj.FechaServidor();
        carga(db, recepciones, hoy);
        // Refreshes planner statistics after the bulk load, before any query is timed.
        db.exec(L("ANALYZE KRVRecC"));
        db.exec(L("ANALYZE KRVRecObra"));

        // The window opens on "Todas", the current month, by reception number, on its last row;
        // the bare read is the same page of the same rows.
        FiltroListaRecepciones f;
        // The range is the first of the current month through today, as the window opens.
        f.desde = QDate(hoy.year(), hoy.month(), 1);
        f.hasta = hoy;
        ListQuery q(db.dialect(), QString());
        ListaRecepciones::construye(q, f, ctx.usuario, ctx.parametros.ProveedorDigitos);
        const qint64 enLista = filasEnLista(db, q);
        const qint64 rawNs = leePagina(db, q);
        // Whole-table page, without the date range: the grid on "No Pagadas" reads this.
        FiltroListaRecepciones g;
        // Only the tab is set and no date range is given, so this page reads from the whole table.
        g.tab = FiltroListaRecepciones::NoPagadas;
        ListQuery q2(db.dialect(), QString());
        ListaRecepciones::construye(q2, g, ctx.usuario, ctx.parametros.ProveedorDigitos);
        const qint64 raw2Ns = leePagina(db, q2);

        calientaWidgets();
        const qint64 bareBefore = bareTablePaint(db, q.sql(), q.binds());

        QElapsedTimer t;
        t.start();
        TfmRecC window(ctx, nullptr);
        // Both figures come from the same timer, so windowNs includes building the window.
        const qint64 constructNs = t.nsecsElapsed();
        window.resize(1280, 900);
        window.show();
        const QPixmap primera = window.grab();
        const qint64 windowNs = t.nsecsElapsed();
        // The snapshots are taken after windowNs is read, so they add nothing to the window's
        // figure.
        if (!captura.isEmpty()) {
            primera.save(captura);
            // The free filter beside it: its criteria, then the rows its statement read.
            TfmFiltroRecC filtro(ctx, &window);
            filtro.check(TfmFiltroRecC::Estatus)->setChecked(true);
            filtro.estatus()->setCurrentText(L("Saldos Pendientes"));
            filtro.check(TfmFiltroRecC::Orden)->setChecked(true);
            filtro.show();
            QString base = captura;
            // Drops a four-character extension: "/tmp/a.png" becomes "/tmp/a", so the snapshots
            // land at "/tmp/a-filtro.png" and "/tmp/a-query.png".
            base.chop(4);
            filtro.grab().save(base + L("-filtro.png"));
            filtro.ejecuta();
            filtro.grab().save(base + L("-query.png"));
            filtro.hide();
        }
        const qint64 bareNs = std::min(bareBefore, bareTablePaint(db, q.sql(), q.binds()));
        const qint64 bare2Ns = bareTablePaint(db, q2.sql(), q2.binds());

        qint64 gridNs = 0, grid2Ns = 0;
        {
            const DefinicionLista def = ListaRecepciones::definicion(db.dialect());
            ListGrid own(ctx, Navigator::Movement);
            own.setDefinicion(def);
            own.setCamposClave(def.claves);
            ListaRecepciones::construye(own.query(), f, ctx.usuario, ctx.parametros.ProveedorDigitos);
            // Sized before the timer starts, so only reload, show and paint are measured.
            own.resize(1280, 800);
            t.start();
            own.reload();
            own.show();
            own.grab();
            gridNs = t.nsecsElapsed();
            // The same grid is rebuilt with the whole-table filter. It is already shown, so the
            // second figure covers only reload and paint.
            ListaRecepciones::construye(own.query(), g, ctx.usuario, ctx.parametros.ProveedorDigitos);
            t.start();
            own.reload();
            own.grab();
            grid2Ns = t.nsecsElapsed();
        }

        // The divisor is raised to at least 1 ns, which avoids dividing by zero.
        const auto ratio = [](qint64 a, qint64 b) { return double(a) / double(std::max<qint64>(b, 1)); };
        std::printf("%-10s %d receptions (%lld in the opening range):\n", pg ? "postgresql" : "sqlite",
                    recepciones, enLista);
        std::printf("  first page, window:      %8.1f ms (building it %.1f ms)\n", windowNs / 1e6,
                    constructNs / 1e6);
        std::printf("  first page, grid alone:  %8.1f ms\n", gridNs / 1e6);
        std::printf("  bare QTableView page:    %8.1f ms   window/bare view %.1f   grid/bare view %.1f\n",
                    bareNs / 1e6, ratio(windowNs, bareNs), ratio(gridNs, bareNs));
        std::printf("  bare SELECT ... LIMIT:   %8.2f ms   window/raw %.1f   grid/raw %.1f\n", rawNs / 1e6,
                    ratio(windowNs, rawNs), ratio(gridNs, rawNs));
        std::printf("  \"No Pagadas\" (whole table): grid %.1f ms, bare view %.1f ms, bare LIMIT %.2f ms\n",
                    grid2Ns / 1e6, bare2Ns / 1e6, raw2Ns / 1e6);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        rc = 1;
    }
    // Runs after the catch, so the schema goes even when a step failed; with sqlite, the files are
    // left to the temporary directory.
    if (pg && !schema.isEmpty()) admin->exec(L("DROP SCHEMA ") + schema + L(" CASCADE"));
    return rc;
}
