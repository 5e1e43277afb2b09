// Opening the contract list over a large table: time to the first painted page of the real window
// (built, shown, painted, on its opening tab "Abiertos", by contract) beside a bare
// "SELECT ... LIMIT" of the same page in the same order, and the list's grid alone, which also
// computes the derived amounts of every row it reads.
// Usage: krv3_bench_listacont sqlite [CONTRACTS] | krv3_bench_listacont pg CONNINFO_ENV_VAR [CONTRACTS]
// (QT_QPA_PLATFORM=offscreen is set when no display is named)
#include "bench/BenchLista.h"
#include "bench/ProgramaLista.h"
#include "core/contracts/ListaContratos.h"
#include "ui/contracts/TfmContrato.h"

#include <cstdio>

using namespace krv3;
using namespace krv3::bench;

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

const char* const kEstatus[] = {"PENDIENTE", "ABIERTO", "ABIERTO", "CERRADO", "CANCELADO"};
const char* const kTipos[] = {"EDIFICACION", "CONSTRUCCION", "URBANIZACION"};

// Contracts over three years up to today, two companies, ten offices, fifty suppliers, each
// covering one of two hundred works.
void carga(Database& db, int n, const QDate& hoy) {
    Transaction t(db);
    Cargador c(db,
               L("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, TipoContrato, Estatus, Proveedor, "
                 "ProveedorNombre, Monto, MontoAgregado, MontoRevisado, Comprometido, Pagado, RetencionIVA, "
                 "RetencionISR, Moneda, TipoObra, Paridad)"),
               19);
    for (int i = 1; i <= n; ++i) {
        const double monto = (i % 9973) * 100.0;
        c.add({QStringLiteral("%1").arg(1 + i % 2, 2, 10, QLatin1Char('0')),
               QStringLiteral("%1").arg(1 + i % 10, 2, 10, QLatin1Char('0')),
               QStringLiteral("CT-%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("ALCANCE %1").arg(i),
               hoy.addDays(-(i % 1095)), L("PRECIO ALZADO"), L(kEstatus[i % 5]),
               QStringLiteral("%1").arg(1 + i % 50, 4, 10, QLatin1Char('0')),
               QStringLiteral("PROVEEDOR DE PRUEBA %1").arg(1 + i % 50), monto, 0.0, monto, monto * 0.3,
               monto * 0.5, 0.0, 0.0, L("PESOS"), L(kTipos[i % 3]), 1.0});
    }
    c.flush();
    Cargador o(db, L("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre)"), 5);
    for (int i = 1; i <= n; ++i)
        o.add({QStringLiteral("%1").arg(1 + i % 2, 2, 10, QLatin1Char('0')),
               QStringLiteral("%1").arg(1 + i % 10, 2, 10, QLatin1Char('0')),
               QStringLiteral("CT-%1").arg(i, 7, 10, QLatin1Char('0')),
               QStringLiteral("%1").arg(1 + i % 200, 4, 10, QLatin1Char('0')), L("OBRA")});
    o.flush();
    t.commit();
}

} // namespace

int main(int argc, char** argv) {
    return ejecutaLista(argc, argv, L("listacont"), [](bool pg, AppContext& ctx, int contratos) {
        Database& db = ctx.db;
        carga(db, contratos, ctx.reloj.FechaServidor());
        db.exec(L("ANALYZE"));

        // The window opens on "Abiertos", by contract; the bare read is the same page of the same rows.
        FiltroListaContratos f;
        ListQuery q(db.dialect(), QString());
        ListaContratos::construye(q, f, ctx.usuario, ctx.parametros);
        const qint64 enLista = filasEnLista(db, q);
        const qint64 rawNs = leePagina(db, q);
        // A work typed in the "Obra" box: the list reads the contracts that cover it.
        FiltroListaContratos g;
        g.tab = FiltroListaContratos::Todos;
        g.obra = L("12");
        ListQuery q2(db.dialect(), QString());
        ListaContratos::construye(q2, g, ctx.usuario, ctx.parametros);
        const qint64 raw2Ns = leePagina(db, q2);

        calientaWidgets();

        QElapsedTimer t;
        t.start();
        TfmContrato window(ctx, nullptr);
        const qint64 constructNs = t.nsecsElapsed();
        window.resize(1280, 900);
        window.show();
        window.grab();
        const qint64 windowNs = t.nsecsElapsed();

        const TiemposGrid grid = mideGrid(ctx, ListaContratos::definicion(), [&](ListQuery& lq, int n) {
            ListaContratos::construye(lq, n == 0 ? f : g, ctx.usuario, ctx.parametros);
        });

        std::printf("%-10s %d contracts (%lld open):\n", pg ? "postgresql" : "sqlite", contratos, enLista);
        std::printf("  first page, window:      %8.1f ms (building it %.1f ms)\n", windowNs / 1e6,
                    constructNs / 1e6);
        std::printf("  first page, grid alone:  %8.1f ms\n", grid.primera / 1e6);
        std::printf("  bare SELECT ... LIMIT:   %8.2f ms   window/raw %.1f   grid/raw %.1f\n", rawNs / 1e6,
                    double(windowNs) / double(std::max<qint64>(rawNs, 1)),
                    double(grid.primera) / double(std::max<qint64>(rawNs, 1)));
        std::printf("  \"Obra\" 12 (every tab): grid %.1f ms, its statement with LIMIT %.2f ms, ratio %.1f\n",
                    grid.segunda / 1e6, raw2Ns / 1e6, double(grid.segunda) / double(std::max<qint64>(raw2Ns, 1)));
    });
}
