// Opening the purchase-order list over a large table: time to the first painted page of the real
// window (built, shown, painted, on its opening tab and date range) beside a bare
// "SELECT ... LIMIT" of the same page in the same order, and the list's grid alone.
// Usage: krv3_bench_listaoc sqlite [ORDERS] | krv3_bench_listaoc pg CONNINFO_ENV_VAR [ORDERS]
// (QT_QPA_PLATFORM=offscreen is set when no display is named)
#include "bench/BaseBench.h"
#include "bench/BenchLista.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/DbError.h"
#include "core/orders/ListaOrdenes.h"
#include "core/session/Usuarios.h"
#include "ui/app/ListaVentanas.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/TfmOC.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdio>

using namespace krv3;
using namespace krv3::bench;

namespace {

// Turns each UTF-8 literal into a QString for the SQL text and the seeded values.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Indexed by i % 5. Index 0 ("NP") pairs with Procesada 0 and Tipo COTIZACION; every other index
// pairs with Procesada 1 and ORD.COMPRA.
const char* const kEstatus[] = {"NP", "No Recibido", "Parc.Recibido", "Tot.Recibido", "Cancelada"};

// Orders spread over three years up to today, two companies, ten offices and fifty suppliers.
void carga(Database& db, int n, const QDate& hoy) {
    // The whole load runs in one transaction, committed after the final flush.
    Transaction t(db);
    // The last argument matches the 29 columns listed, and each add passes 29 values in that
    // order.
    Cargador c(db,
               L("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
                 "SubTotal, Iva, Total, Referencia, Moneda, Tipo, Paridad, Fecha, Comprador, TipoRecepcion, Area, "
                 "TipoCompra, Concepto, RequiereObra, Obra, Liga, MontoCuentas, RetencionIVA, RetencionISR, "
                 "TipoDocumento, TipoObra, MontoAhorrado)"),
               29);
    for (int i = 1; i <= n; ++i) {
        // e cycles from 0 to 4, so every fifth order (i = 5, 10, …) is unprocessed.
        const int e = i % 5;
        // The subtotal repeats every 9973 orders: i = 10000 gives 27 × 10 = 270, with Iva 43.2 and
        // Total 313.2.
        const double sub = (i % 9973) * 10.0;
        // For i = 12 this gives Cia "01", Oficina "03", supplier "0013", a date 12 days before
        // today and Obra "0013". Date offsets run from 0 to 1094 days.
        c.add({QStringLiteral("%1").arg(1 + i % 2, 2, 10, QLatin1Char('0')),
               QStringLiteral("%1").arg(1 + i % 10, 2, 10, QLatin1Char('0')), i,
               QStringLiteral("%1").arg(1 + i % 50, 4, 10, QLatin1Char('0')),
               QStringLiteral("PROVEEDOR DE PRUEBA %1").arg(1 + i % 50), e == 0 ? 0 : 1, L(kEstatus[e]), sub,
               sub * 0.16, sub * 1.16, QStringLiteral("REF-%1").arg(i), L("PESOS"),
               e == 0 ? L("COTIZACION") : L("ORD.COMPRA"), 1.0, hoy.addDays(-(i % 1095)),
               L("COMPRADOR"), L("NORMAL"), L("EDIFICACION"), L("GENERAL"), QStringLiteral("CONCEPTO %1").arg(i), 1,
               QStringLiteral("%1").arg(1 + i % 200, 4, 10, QLatin1Char('0')), L("OBRA"), sub, 0.0, 0.0,
               L("FACTURA"), L("EDIFICACION"), 0.0});
    }
    c.flush();
    t.commit();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraVentanas();
    const QStringList args = QCoreApplication::arguments();
    const bool pg = args.value(1) == QLatin1String("pg");
    // A missing count falls back to 200000. A count that does not parse becomes 0, and the max
    // then raises it to 1.
    const int ordenes = std::max(1, args.value(pg ? 3 : 2, QStringLiteral("200000")).toInt());
    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    // The admin connection exists only for PostgreSQL. It comes from the environment variable
    // named in the second argument and is later used to drop the schema.
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    QString schema;
    int rc = 0;
    try {
        Base b = abre(pg, args.value(2), L("listaoc"), dir, admin.get());
        // The schema is kept outside the try block, so the cleanup at the end still knows what to
        // drop after a later step throws.
        schema = b.settings.schema;
        Database& db = *b.db;
        SilentUiPort ui;
        AppContext ctx(db, ui, dir.path());
        CargaParametros(ctx);
        bool ok = false;
        // Grants the user every access level and the administrator type.
        ctx.usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);
        ctx.usuario.Tipo = L("ADMINISTRADOR");
        // The seed dates are counted back from the server's date, so the opening month range
        // always contains rows.
        const QDate hoy = ctx.reloj.FechaServidor();
        carga(db, ordenes, hoy);
        // Gathers table statistics after the load, so the measured queries are planned against the
        // full table.
        db.exec(pg ? L("ANALYZE") : L("ANALYZE"));

        // The window opens on "Todas", the current month, by order number, on its last row;
        // the bare read is the same page of the same rows.
        FiltroListaOrdenes f;
        // The range runs from the first of the month to today. On the 6th it covers day offsets 0
        // to 5, which with 200000 orders is about 6 × 200000 / 1095 ≈ 1096 rows.
        f.desde = QDate(hoy.year(), hoy.month(), 1);
        f.hasta = hoy;
        ListQuery q(db.dialect(), QString());
        ListaOrdenes::construye(q, f, ctx.usuario, ctx.parametros.ProveedorDigitos);
        // The count of rows in this range is what the report prints as the orders in the opening
        // range.
        const qint64 enLista = filasEnLista(db, q);
        const qint64 rawNs = leePagina(db, q);
        // Whole-table page, without the date range: the grid on "No Procesadas" reads this.
        FiltroListaOrdenes g;
        // This filter has no date range, so the page is drawn from the whole table.
        g.tab = FiltroListaOrdenes::NoProcesadas;
        ListQuery q2(db.dialect(), QString());
        ListaOrdenes::construye(q2, g, ctx.usuario, ctx.parametros.ProveedorDigitos);
        const qint64 raw2Ns = leePagina(db, q2);

        // Called before any timer starts, so its cost stays outside every measure.
        calientaWidgets();

        QElapsedTimer t;
        t.start();
        TfmOC window(ctx, nullptr);
        const qint64 constructNs = t.nsecsElapsed();
        window.resize(1280, 900);
        window.show();
        // grab forces the window to paint, so windowNs includes construction, show and first
        // paint.
        window.grab();
        const qint64 windowNs = t.nsecsElapsed();

        qint64 gridNs = 0, grid2Ns = 0;
        {
            // A grid of its own, outside the window, with the same definition and keys, so its
            // time carries no window overhead.
            ListGrid own(ctx, Navigator::Movement);
            own.setDefinicion(ListaOrdenes::definicion());
            own.setCamposClave(ListaOrdenes::definicion().claves);
            // The query is built with the window's opening filter before the timer starts, so only
            // the reload, show and paint are timed.
            ListaOrdenes::construye(own.query(), f, ctx.usuario, ctx.parametros.ProveedorDigitos);
            own.resize(1280, 800);
            t.start();
            own.reload();
            own.show();
            own.grab();
            gridNs = t.nsecsElapsed();
            // The second measure rebuilds the query for "No Procesadas" and reloads the grid,
            // which is already shown.
            ListaOrdenes::construye(own.query(), g, ctx.usuario, ctx.parametros.ProveedorDigitos);
            t.start();
            own.reload();
            own.grab();
            grid2Ns = t.nsecsElapsed();
        }

        std::printf("%-10s %d orders (%lld in the opening range):\n", pg ? "postgresql" : "sqlite", ordenes,
                    enLista);
        std::printf("  first page, window:      %8.1f ms (building it %.1f ms)\n", windowNs / 1e6,
                    constructNs / 1e6);
        std::printf("  first page, grid alone:  %8.1f ms\n", gridNs / 1e6);
        // The max with 1 keeps each ratio from dividing by zero when a bare read reports no time.
        std::printf("  bare SELECT ... LIMIT:   %8.2f ms   window/raw %.1f   grid/raw %.1f\n", rawNs / 1e6,
                    double(windowNs) / double(std::max<qint64>(rawNs, 1)),
                    double(gridNs) / double(std::max<qint64>(rawNs, 1)));
        std::printf("  \"No Procesadas\" (whole table): grid %.1f ms, bare LIMIT %.2f ms, ratio %.1f\n",
                    grid2Ns / 1e6, raw2Ns / 1e6, double(grid2Ns) / double(std::max<qint64>(raw2Ns, 1)));
    } catch (const DbError& e) {
        // On a database error the message is printed and the status set to 1, and the code still
        // goes on to drop the schema.
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        rc = 1;
    }
    // The schema is dropped only for PostgreSQL, and only once abre had returned and recorded a
    // schema name.
    if (pg && !schema.isEmpty()) admin->exec(L("DROP SCHEMA ") + schema + L(" CASCADE"));
    return rc;
}
