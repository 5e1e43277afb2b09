// Cost of one committed-amount refresh from purchase orders (CalculaOCMontoComprometido) of a
// large work (2,000 sub-sub-accounts, 300 processed orders of five rows each) after one order
// row changes, in a database of 1,000 works with their orders and in a database holding that
// work alone. The refresh reads only the work's own orders and tree, so both figures should be
// alike: its cost follows the work, not the database.
// Usage: krv3_bench_comprometido sqlite | krv3_bench_comprometido pg CONNINFO_ENV_VAR
#include "bench/BaseBench.h"
#include "core/app/ListaModulos.h"
#include "core/data/Database.h"
#include "core/orders/AcumuladosObra.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace krv3;
using krv3::bench::abre;
using krv3::bench::Base;
using krv3::bench::Cargador;

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Zero-pads to at least width digits and never truncates: cod(7, 4) gives "0007", cod(500, 4)
// gives "0500" and cod(12345, 4) gives "12345".
QString cod(int n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// A work of office 01 with a tree of cuentas × subs × hojas leaves and `ordenes` processed
// orders of `renglones` rows each, spread over the leaves, their upper levels as the order
// rules keep them. Orders are numbered from *folio on.
void cargaObra(Database& db, const QString& obra, int cuentas, int subs, int hojas, int ordenes, int renglones,
               int* folio) {
    // refresco's UPDATE repeats 'CIA1' and '01' literally, so these values and that statement must
    // change together.
    const QString o = L("01"), cia = L("CIA1");
    db.execute(L("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto) VALUES (?, ?, 'OBRA', "
                 "'EDIFICACION', 'ACTIVA', 100000000)"),
               {o, obra});
    // Each width equals the column count of its INSERT, since the loader cuts the flat bind list
    // into rows by that width.
    Cargador w1(db, L("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Presupuesto)"), 5);
    Cargador w2(db, L("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Presupuesto)"), 6);
    Cargador w3(db,
                L("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                  "Presupuesto)"),
                7);
    // Leaves are kept in insertion order, so leaves[0] is 000001/001/01, the leaf whose row
    // refresco changes.
    std::vector<QStringList> leaves;
    for (int a = 1; a <= cuentas; ++a) {
        const QString c = cod(a, 6);
        w1.add({o, obra, c, L("CUENTA"), L("1000000")});
        for (int s = 1; s <= subs; ++s) {
            const QString sc = cod(s, 3);
            w2.add({o, obra, c, sc, L("SUBCUENTA"), L("100000")});
            for (int h = 1; h <= hojas; ++h) {
                w3.add({o, obra, c, sc, cod(h, 2), L("PARTIDA"), L("10000")});
                leaves.push_back({c, sc, cod(h, 2)});
            }
        }
    }
    Cargador oc(db,
                L("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Obra, Procesada, Estatus, Liga, TipoObra, Moneda, "
                  "Paridad)"),
                10);
    Cargador o1(db, L("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Monto, Ejercido, Obra)"), 7);
    Cargador o2(db, L("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Monto, Ejercido, Obra)"),
                8);
    Cargador o3(db,
                L("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, Monto, "
                  "Ejercido, Obra, TipoCambio)"),
                11);
    // The leaf cursor carries across orders, so orders take consecutive leaves and wrap by modulo
    // only when rows outnumber leaves. The large work has 1,500 rows over 2,000 leaves and a small
    // one has 24 over 45, so neither wraps.
    size_t next = 0;
    for (int k = 0; k < ordenes; ++k) {
        // The folio is shared by every work in a database, so order numbers never repeat within
        // the company and office.
        const int num = (*folio)++;
        // Orders k = 0, 4, 8 and so on are "Parc.Recibido"; the rest are "Procesada". All are
        // marked processed.
        oc.add({cia, o, num, obra, 1, k % 4 ? L("Procesada") : L("Parc.Recibido"), L("OBRA"), L("EDIFICACION"),
                L("PESOS"), 1.0});
        // Consecutive leaves, so that the order's rows share accounts and sub-accounts.
        QMap<QString, QPair<double, double>> porCuenta, porSub;
        for (int r = 0; r < renglones; ++r, ++next) {
            const QStringList& h = leaves[next % leaves.size()];
            // The amount stays in 1000..1096 and the spent value in 0..400, in steps of 100.
            // Example: num 1, row 0 gives 1000 + 7 = 1007 and (1 + 0) % 5 × 100 = 100.
            const double monto = 1000 + double((num * 7 + r) % 97), ejercido = double((num + r) % 5) * 100;
            o3.add({cia, o, num, h[0], h[1], h[2], 1, QString::number(monto, 'f', 2),
                    QString::number(ejercido, 'f', 2), obra, 1.0});
            // The per-account and per-sub-account totals equal the sums of the order's rows, so
            // the upper levels agree with the leaves. The "|" join is safe because the codes are
            // digits only.
            porCuenta[h[0]].first += monto;
            porCuenta[h[0]].second += ejercido;
            porSub[h[0] + L("|") + h[1]].first += monto;
            porSub[h[0] + L("|") + h[1]].second += ejercido;
        }
        for (auto it = porCuenta.cbegin(); it != porCuenta.cend(); ++it)
            o1.add({cia, o, num, it.key(), QString::number(it->first, 'f', 2), QString::number(it->second, 'f', 2),
                    obra});
        for (auto it = porSub.cbegin(); it != porSub.cend(); ++it) {
            const QStringList cs = it.key().split(QLatin1Char('|'));
            o2.add({cia, o, num, cs[0], cs[1], QString::number(it->first, 'f', 2), QString::number(it->second, 'f', 2),
                    obra});
        }
    }
}

// Time of one refresh after one row of the work's first order changes, in milliseconds.
double refresco(Database& db, const QString& obra, int primera, int i) {
    // Each call writes a different value (0.25, 10.25, and so on up to 60.25), so every refresh
    // sees a real change. Every row is inserted with Num 1, so this targets the first order's
    // first row.
    db.execute(L("UPDATE KRVOCSubSubCuenta SET Ejercido = ? WHERE Cia = 'CIA1' AND Oficina = '01' AND NumOC = ? AND "
                 "Num = 1 AND Cuenta = '000001' AND SubCuenta = '001' AND SubSubCuenta = '01'"),
               {QStringLiteral("%1.25").arg(i * 10), primera});
    QElapsedTimer t;
    // The timer starts after the UPDATE, so only the recalculation is measured.
    t.start();
    // A fixed date gives both databases identical input.
    RecalculaOCMontoComprometido(db, L("01"), obra, QString(), QString(), L("EDIFICACION"),
                                 QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    krv3::registraModulos();
    const QStringList args = QCoreApplication::arguments();
    const bool pg = args.value(1) == QLatin1String("pg");
    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    // The administrator connection exists only on PostgreSQL, where it creates and later drops the
    // schemas; SQLite files vanish with the temporary directory.
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    std::vector<QString> schemas;
    int rc = 0;
    try {
        const QString grande = L("0500");
        Base sola = abre(pg, args.value(2), L("obra_sola"), dir, admin.get());
        Base muchas = abre(pg, args.value(2), L("obras"), dir, admin.get());
        // The schemas are recorded once both exist, so the cleanup below drops them even when
        // loading or timing throws.
        schemas = {sola.settings.schema, muchas.settings.schema};
        // The lone work starts at folio 1. Among many, works 0001 to 0499 each take 8 orders
        // first, so the large work's first order is 1 + 499 × 8 = 3993.
        int primeraSola = 1, primeraMuchas = 0;
        {
            int folio = 1;
            Transaction t(*sola.db);
            // Here 10 × 10 × 20 gives 2,000 sub-sub-accounts, and 300 orders of 5 rows give 1,500
            // order rows.
            cargaObra(*sola.db, grande, 10, 10, 20, 300, 5, &folio);
            t.commit();
        }
        {
            int folio = 1;
            Transaction t(*muchas.db);
            // The other 999 works are small (45 leaves, 8 orders of 3 rows), which brings this
            // database to 8,292 orders and 25,476 order rows.
            for (int i = 1; i <= 1000; ++i) {
                const QString obra = cod(i, 4);
                if (obra == grande) {
                    primeraMuchas = folio;
                    cargaObra(*muchas.db, obra, 10, 10, 20, 300, 5, &folio);
                } else {
                    cargaObra(*muchas.db, obra, 3, 3, 5, 8, 3, &folio);
                }
            }
            t.commit();
        }
        // Statistics are gathered after loading and before timing, so the planner sees the real
        // table sizes on either back end.
        for (Base* b : {&sola, &muchas})
            for (const char* t : {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta", "KRVOCC",
                                  "KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"})
                b->db->exec(L("ANALYZE ") + L(t));
        const auto cuenta = [](Database& db, const char* t) {
            return db.scalar(L("SELECT COUNT(*) FROM %1").arg(L(t))).toLongLong();
        };
        // Taken in turns, so a busy moment of the machine weighs on both alike.
        std::vector<double> a, b;
        // Seven rounds, alternating between the two databases.
        for (int i = 0; i < 7; ++i) {
            a.push_back(refresco(*sola.db, grande, primeraSola, i));
            b.push_back(refresco(*muchas.db, grande, primeraMuchas, i));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // Sorting seven samples and taking index 3 gives the median, which discards occasional
        // slow runs.
        const double msSola = a[a.size() / 2];
        const double msMuchas = b[b.size() / 2];
        std::printf("%-10s committed-amount refresh of a work with %lld sub-sub-accounts and %lld order rows:\n",
                    pg ? "postgresql" : "sqlite", cuenta(*sola.db, "KRVObraSubSubCuenta"),
                    cuenta(*sola.db, "KRVOCSubSubCuenta"));
        std::printf("  among %lld works (%lld orders, %lld order rows):       %8.2f ms\n",
                    cuenta(*muchas.db, "KRVObra"), cuenta(*muchas.db, "KRVOCC"),
                    cuenta(*muchas.db, "KRVOCSubSubCuenta"), msMuchas);
        std::printf("  alone in its database:                                  %8.2f ms\n", msSola);
        // Guarded so a zero time for the lone work prints 0 instead of dividing by zero.
        std::printf("  ratio among/alone: %.2f\n", msSola > 0 ? msMuchas / msSola : 0.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        rc = 1;
    }
    // This quiets the notices that DROP SCHEMA ... CASCADE sends for every object it removes.
    if (admin) admin->exec(QStringLiteral("SET client_min_messages = warning"));
    if (admin)
        for (const QString& s : schemas)
            if (!s.isEmpty()) admin->exec(QStringLiteral("DROP SCHEMA ") + s + QStringLiteral(" CASCADE"));
    return rc;
}
