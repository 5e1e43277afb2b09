// Opening the contract list over a large table: time to the first painted page of the real window
// (built, shown, painted, on its opening tab "Abiertos", by contract) beside a bare
// "SELECT ... LIMIT" of the same page in the same order, and the list's grid alone, which also
// computes the derived amounts of every row it reads.
// Usage: krv3_bench_listacont sqlite [CONTRACTS] | krv3_bench_listacont pg CONNINFO_ENV_VAR [CONTRACTS]
// (QT_QPA_PLATFORM=offscreen is set when no display is named)
#include "bench/BaseBench.h"
#include "core/contracts/ListaContratos.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/DbError.h"
#include "core/session/Usuarios.h"
#include "ui/app/ListaVentanas.h"
#include "ui/common/ListGrid.h"
#include "ui/contracts/TfmContrato.h"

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraVentanas();
    const QStringList args = QCoreApplication::arguments();
    const bool pg = args.value(1) == QLatin1String("pg");
    const int contratos = std::max(1, args.value(pg ? 3 : 2, QStringLiteral("200000")).toInt());
    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    QString schema;
    int rc = 0;
    try {
        Base b = abre(pg, args.value(2), L("listacont"), dir, admin.get());
        schema = b.settings.schema;
        Database& db = *b.db;
        SilentUiPort ui;
        AppContext ctx(db, ui, dir.path());
        CargaParametros(ctx);
        bool ok = false;
        ctx.usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);
        ctx.usuario.Tipo = L("ADMINISTRADOR");
        const QDate hoy = ctx.reloj.FechaServidor();
        carga(db, contratos, hoy);
        db.exec(L("ANALYZE"));

        // The window opens on "Abiertos", by contract; the bare read is the same page of the same rows.
        FiltroListaContratos f;
        ListQuery q(db.dialect(), QString());
        ListaContratos::construye(q, f, ctx.usuario, ctx.parametros);
        const qint64 enLista =
            db.scalar(L("SELECT COUNT(*) FROM (") + q.sqlSinOrden() + L(") t"), q.binds()).toLongLong();
        QElapsedTimer t;
        t.start();
        {
            QSqlQuery r = db.exec(L("SELECT * FROM KRVContrato WHERE (Estatus='ABIERTO') ORDER BY Cia,Oficina,Contrato "
                                    "LIMIT 200"));
            int n = 0;
            while (r.next())
                n += r.value(0).isValid();
        }
        const qint64 rawNs = t.nsecsElapsed();
        // A work typed in the "Obra" box: the list reads the contracts that cover it.
        FiltroListaContratos g;
        g.tab = FiltroListaContratos::Todos;
        g.obra = L("12");
        ListQuery q2(db.dialect(), QString());
        ListaContratos::construye(q2, g, ctx.usuario, ctx.parametros);
        t.start();
        {
            QSqlQuery r = db.exec(q2.sql() + L(" LIMIT 200"), q2.binds());
            int n = 0;
            while (r.next())
                n += r.value(0).isValid();
        }
        const qint64 raw2Ns = t.nsecsElapsed();

        {
            QWidget warm;
            auto* layout = new QVBoxLayout(&warm);
            layout->addWidget(new QLineEdit(&warm));
            layout->addWidget(new QComboBox(&warm));
            layout->addWidget(new QTableView(&warm));
            warm.show();
            warm.grab();
        }

        t.start();
        TfmContrato window(ctx, nullptr);
        const qint64 constructNs = t.nsecsElapsed();
        window.resize(1280, 900);
        window.show();
        window.grab();
        const qint64 windowNs = t.nsecsElapsed();

        qint64 gridNs = 0, grid2Ns = 0;
        {
            ListGrid own(ctx, Navigator::Movement);
            own.setDefinicion(ListaContratos::definicion());
            own.setCamposClave(ListaContratos::definicion().claves);
            ListaContratos::construye(own.query(), f, ctx.usuario, ctx.parametros);
            own.resize(1280, 800);
            t.start();
            own.reload();
            own.show();
            own.grab();
            gridNs = t.nsecsElapsed();
            ListaContratos::construye(own.query(), g, ctx.usuario, ctx.parametros);
            t.start();
            own.reload();
            own.grab();
            grid2Ns = t.nsecsElapsed();
        }

        std::printf("%-10s %d contracts (%lld open):\n", pg ? "postgresql" : "sqlite", contratos, enLista);
        std::printf("  first page, window:      %8.1f ms (building it %.1f ms)\n", windowNs / 1e6,
                    constructNs / 1e6);
        std::printf("  first page, grid alone:  %8.1f ms\n", gridNs / 1e6);
        std::printf("  bare SELECT ... LIMIT:   %8.2f ms   window/raw %.1f   grid/raw %.1f\n", rawNs / 1e6,
                    double(windowNs) / double(std::max<qint64>(rawNs, 1)),
                    double(gridNs) / double(std::max<qint64>(rawNs, 1)));
        std::printf("  \"Obra\" 12 (every tab): grid %.1f ms, its statement with LIMIT %.2f ms, ratio %.1f\n",
                    grid2Ns / 1e6, raw2Ns / 1e6, double(grid2Ns) / double(std::max<qint64>(raw2Ns, 1)));
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        rc = 1;
    }
    if (pg && !schema.isEmpty()) admin->exec(L("DROP SCHEMA ") + schema + L(" CASCADE"));
    return rc;
}
