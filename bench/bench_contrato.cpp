// Cost of one contract refresh (ActualizaTotalesContrato) of a large contract (2,000
// sub-sub-accounts and 500 change orders on one construction work) after one of its amounts
// changes, in a database of 1,000 contracts over 1,000 works and in a database holding that
// contract alone. The refresh reads only the contract's own rows and those of the works it
// covers, so both figures should be alike: its cost follows the contract, not the database.
// Usage: krv3_bench_contrato sqlite | krv3_bench_contrato pg CONNINFO_ENV_VAR
#include "core/app/ListaModulos.h"
#include "core/contracts/TotalesContrato.h"
#include "bench/BaseBench.h"
#include "core/data/Database.h"
#include "core/data/SchemaInstaller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace krv3;
using krv3::bench::abre;
using krv3::bench::Base;
using krv3::bench::Cargador;

namespace {

// Converts a UTF-8 literal to a QString, so the SQL and codes below can be written as plain C
// strings.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Zero-pads n on the left to at least `width` digits: cod(7, 6) gives "000007" and cod(5, 3) gives
// "005". A wider number is not cut, so cod(1234, 2) gives "1234".
QString cod(int n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// A CONSTRUCCION work of office 01 with a tree of cuentas × subs × hojas leaves, and one
// contract over all of it, with `ordenes` change orders spread over its leaves.
void cargaObraYContrato(Database& db, const QString& obra, const QString& contrato, int cuentas, int subs, int hojas,
                        int ordenes) {
    // Every row written below uses this one office and company, so each contract key differs from
    // the others only in Contrato.
    const QString o = L("01"), cia = L("CIA1");
    db.execute(L("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto) VALUES (?, ?, 'OBRA', "
                 "'CONSTRUCCION', 'ACTIVA', 100000000)"),
               {o, obra});
    db.execute(L("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus, TipoObra, Pagado) VALUES (?, ?, ?, "
                 "'CONTRATO', 'ABIERTO', 'CONSTRUCCION', 0)"),
               {cia, o, contrato});
    db.execute(L("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES (?, ?, ?, ?, 'OBRA')"),
               {cia, o, contrato, obra});
    // The last argument of each Cargador equals the number of columns named in its INSERT, and
    // each add() below passes that many values in the same order.
    Cargador w1(db, L("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Presupuesto)"), 5);
    Cargador w2(db, L("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Presupuesto)"), 6);
    Cargador w3(db,
                L("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                  "Presupuesto)"),
                7);
    Cargador c1(db, L("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre)"), 6);
    Cargador c2(db, L("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre)"), 7);
    Cargador c3(db,
                L("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
                  "Nombre, Monto, TipoCambio)"),
                10);
    Cargador ca(db,
                L("INSERT INTO KRVContratoSubSubCuentaA (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
                  "OrdenCambio, Nombre, MontoAgregado, Dolares, TipoCambio, Tipo)"),
                13);
    // Spreads change orders evenly over the leaves. With 10×10×20 = 2000 leaves and 500 orders,
    // cada = 4, so leaves n = 0, 4, 8, … get one, 500 in all. With 3×3×5 = 45 leaves and 5 orders,
    // cada = 9, giving n = 0, 9, 18, 27, 36. If ordenes is zero, cada is 0 and no leaf gets an
    // order, which also avoids a modulo by zero.
    const int hojasTotal = cuentas * subs * hojas;
    const int cada = ordenes > 0 ? std::max(1, hojasTotal / ordenes) : 0;
    // Counts leaves across the whole tree from 0. It picks both each leaf's amount and which
    // leaves get a change order.
    int n = 0;
    for (int a = 1; a <= cuentas; ++a) {
        const QString c = cod(a, 6);
        w1.add({o, obra, c, L("CUENTA"), L("1000000")});
        c1.add({cia, o, contrato, obra, c, L("CUENTA")});
        for (int s = 1; s <= subs; ++s) {
            const QString sc = cod(s, 3);
            w2.add({o, obra, c, sc, L("SUBCUENTA"), L("100000")});
            c2.add({cia, o, contrato, obra, c, sc, L("SUBCUENTA")});
            for (int h = 1; h <= hojas; ++h, ++n) {
                const QString ssc = cod(h, 2);
                w3.add({o, obra, c, sc, ssc, L("PARTIDA"), L("10000")});
                // Amounts vary from 1000.50 to 1096.50 through n % 97, so the leaves do not all
                // carry one value.
                c3.add({cia, o, contrato, obra, c, sc, ssc, L("PARTIDA"), QStringLiteral("%1.50").arg(1000 + n % 97),
                        1.0});
                // Odd n gives an ADITIVA of 150.25 and even n a DEDUCTIVA of -75.25. With cada = 4
                // every chosen n is even, so every order of the large contract is DEDUCTIVA.
                if (cada > 0 && n % cada == 0)
                    ca.add({cia, o, contrato, obra, c, sc, ssc, 1, L("PARTIDA"),
                            QStringLiteral("%1.25").arg(n % 2 ? 150 : -75), L("0"), 1.0, n % 2 ? L("ADITIVA") : L("DEDUCTIVA")});
            }
        }
    }
}

// Time of one refresh after one amount of the contract changes, in milliseconds.
double refresco(Database& db, const ClaveContrato& k, int i) {
    // Leaf 000007/005/03 exists in the large tree (10 accounts, 10 subs, 20 leaves). It sits
    // outside the timed section, and each round writes 5000 + i, so every refresh follows a
    // different amount from the round before.
    db.execute(L("UPDATE KRVContratoSubSubCuenta SET Monto = ? WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND "
                 "Cuenta = '000007' AND SubCuenta = '005' AND SubSubCuenta = '03'"),
               {QStringLiteral("%1.50").arg(5000 + i), k.Cia, k.Oficina, k.Contrato});
    QElapsedTimer t;
    t.start();
    // Only the recalculation is timed. A fixed timestamp gives both databases the same input on
    // every round.
    RecalculaTotalesContrato(db, k, QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    krv3::registraModulos();
    const QStringList args = QCoreApplication::arguments();
    // Any first argument other than "pg" runs on SQLite.
    const bool pg = args.value(1) == QLatin1String("pg");
    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    // The admin connection comes from the environment variable named by the second argument. It is
    // kept so the schemas can be dropped at the end, even after a failure.
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    // Filled right after both bases open, so the cleanup below can still drop them if loading or
    // timing throws.
    std::vector<QString> schemas;
    int rc = 0;
    try {
        // cod(500, 4) is "0500", so the loop over 1000 works gives work 0500 the large contract
        // under the same key C-0500 as the lone database. refresco then targets an identical
        // contract in both.
        const QString grande = L("0500");
        const ClaveContrato clave{L("CIA1"), L("01"), L("C-0500")};
        Base sola = abre(pg, args.value(2), L("contrato_solo"), dir, admin.get());
        Base muchas = abre(pg, args.value(2), L("contratos"), dir, admin.get());
        schemas = {sola.settings.schema, muchas.settings.schema};
        {
            // The whole load runs in one transaction, which is committed before any timing starts.
            Transaction t(*sola.db);
            cargaObraYContrato(*sola.db, grande, clave.Contrato, 10, 10, 20, 500);
            t.commit();
        }
        {
            Transaction t(*muchas.db);
            // Besides the large contract, 999 small ones of 45 leaves and 5 orders each, giving
            // 999×45 + 2000 = 46,955 sub-sub-accounts and 999×5 + 500 = 5,495 change orders.
            for (int i = 1; i <= 1000; ++i) {
                const QString obra = cod(i, 4);
                if (obra == grande)
                    cargaObraYContrato(*muchas.db, obra, clave.Contrato, 10, 10, 20, 500);
                else
                    cargaObraYContrato(*muchas.db, obra, L("C-") + obra, 3, 3, 5, 5);
            }
            t.commit();
        }
        // Refreshes the planner statistics after the bulk load so the queries of the refresh are
        // planned with the real row counts in both databases.
        for (Base* b : {&sola, &muchas})
            for (const char* t : {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta", "KRVContrato",
                                  "KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta",
                                  "KRVContratoSubSubCuenta", "KRVContratoSubSubCuentaA"})
                b->db->exec(L("ANALYZE ") + L(t));
        // Row counter used only for the report lines.
        const auto cuenta = [](Database& db, const char* t) {
            return db.scalar(L("SELECT COUNT(*) FROM %1").arg(L(t))).toLongLong();
        };
        // Taken in turns, so a busy moment of the machine weighs on both alike.
        std::vector<double> a, b;
        // Seven rounds per database; after sorting, index 3 is the median, which drops the slowest
        // and fastest outliers.
        for (int i = 0; i < 7; ++i) {
            a.push_back(refresco(*sola.db, clave, i));
            b.push_back(refresco(*muchas.db, clave, i));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        const double msSola = a[a.size() / 2];
        const double msMuchas = b[b.size() / 2];
        std::printf("%-10s refresh of a contract with %lld sub-sub-accounts and %lld change orders:\n",
                    pg ? "postgresql" : "sqlite", cuenta(*sola.db, "KRVContratoSubSubCuenta"),
                    cuenta(*sola.db, "KRVContratoSubSubCuentaA"));
        std::printf("  among %lld contracts (%lld sub-sub-accounts, %lld change orders): %8.2f ms\n",
                    cuenta(*muchas.db, "KRVContrato"), cuenta(*muchas.db, "KRVContratoSubSubCuenta"),
                    cuenta(*muchas.db, "KRVContratoSubSubCuentaA"), msMuchas);
        std::printf("  alone in its database:                                        %8.2f ms\n", msSola);
        // Guards against a zero lone time; a ratio near 1 means the refresh cost does not grow
        // with the database.
        std::printf("  ratio among/alone: %.2f\n", msSola > 0 ? msMuchas / msSola : 0.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        rc = 1;
    }
    // Lowers the server's notice level so that DROP … CASCADE does not flood the output. Empty
    // schema names are skipped, and nothing runs without a PostgreSQL admin connection.
    if (admin) admin->exec(QStringLiteral("SET client_min_messages = warning"));
    if (admin)
        for (const QString& s : schemas)
            if (!s.isEmpty()) admin->exec(QStringLiteral("DROP SCHEMA ") + s + QStringLiteral(" CASCADE"));
    return rc;
}
