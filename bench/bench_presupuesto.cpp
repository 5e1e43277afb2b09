// Cost of one budget roll-up of a large work (8,000 sub-sub-accounts, 40,000 dated entries)
// after one entry changes, in a database of 1,000 works and in a database holding that work
// alone, and against one grouped read of the same entries. The roll-up reads only the work's
// own rows, each level once, so the first two figures should be alike (its cost follows the
// size of the work, not of the database) and the third not far below them.
// Usage: krv3_bench_presupuesto sqlite | krv3_bench_presupuesto pg CONNINFO_ENV_VAR
// With KRV3_BENCH_KEEP set, the databases (files or schemas) are kept for inspection.
#include "bench/BaseBench.h"
#include "core/data/Database.h"
#include "core/data/SchemaInstaller.h"
#include "core/works/ObraRules.h"
#include "core/app/ListaModulos.h"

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

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// One work: accounts × subs × leaves, `entradas` dated entries a leaf.
void cargaObra(Database& db, const QString& obra, int cuentas, int subs, int hojas, int entradas) {
    db.execute(L("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, FechaInicio, FechaFin) VALUES "
                 "('01', ?, 'OBRA', 'ACTIVA', ?, ?)"),
               {obra, QDate(2026, 1, 1), QDate(2027, 12, 31)});
    Cargador c1(db, L("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre)"), 4);
    Cargador c2(db, L("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre)"), 5);
    Cargador c3(
        db, L("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre)"), 6);
    Cargador p(db,
               L("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
                 "Presupuesto, PresupuestoAgregado, Potencial)"),
               9);
    const QString o = L("01");
    for (int a = 0; a < cuentas; ++a) {
        const QString c = QStringLiteral("%1").arg(a + 1, 6, 10, QLatin1Char('0'));
        c1.add({o, obra, c, L("CUENTA")});
        for (int s = 0; s < subs; ++s) {
            const QString sc = QStringLiteral("%1").arg(s + 1, 3, 10, QLatin1Char('0'));
            c2.add({o, obra, c, sc, L("SUBCUENTA")});
            for (int h = 0; h < hojas; ++h) {
                const QString ssc = QStringLiteral("%1").arg(h + 1, 2, 10, QLatin1Char('0'));
                c3.add({o, obra, c, sc, ssc, L("PARTIDA")});
                for (int e = 0; e < entradas; ++e)
                    p.add({o, obra, c, sc, ssc, QDate(2026, 1, 1).addDays(7 * e),
                           QStringLiteral("%1.25").arg(1000 + a + s + h + e), L("0"), L("0")});
            }
        }
    }
    for (Cargador* k : {&c1, &c2, &c3, &p})
        k->flush();
}

// Time of one roll-up after one entry of the work changes, in milliseconds.
double rollUp(Database& db, const QString& obra, int i) {
    {
        db.execute(L("UPDATE KRVObraPresupuesto SET Presupuesto = ? WHERE Oficina = '01' AND Obra = ? AND "
                     "Cuenta = '000007' AND SubCuenta = '005' AND SubSubCuenta = '03' AND Fecha = ?"),
                   {QStringLiteral("%1.50").arg(5000 + i), obra, QDate(2026, 1, 1)});
        QElapsedTimer t;
        t.start();
        RecalculaPresupuestoObra(db, L("01"), obra, QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        return double(t.nsecsElapsed()) / 1e6;
    }
}

// Time of one grouped read of the work's entries by leaf, every row fetched: the floor a
// roll-up of the same entries is held against.
double lecturaAgrupada(Database& db, const QString& obra) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.exec(L("SELECT Cuenta, SubCuenta, SubSubCuenta, SUM(Presupuesto), SUM(PresupuestoAgregado), "
                            "SUM(Potencial) FROM KRVObraPresupuesto WHERE Oficina = '01' AND Obra = ? "
                            "GROUP BY Cuenta, SubCuenta, SubSubCuenta"),
                          {obra});
    int filas = 0;
    while (q.next())
        filas += q.value(3).isValid() ? 1 : 0;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return filas > 0 ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    krv3::registraModulos();
    const QStringList args = QCoreApplication::arguments();
    const bool pg = args.value(1) == QLatin1String("pg");
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("KRV3_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("kept in %s\n", qPrintable(dir.path()));
    }
    std::unique_ptr<Database> admin;
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    std::vector<QString> schemas;
    int rc = 0;
    try {
        const QString grande = L("0500");
        // The same large work, alone and among 999 others.
        Base sola = abre(pg, args.value(2), L("sola"), dir, admin.get());
        Base muchas = abre(pg, args.value(2), L("muchas"), dir, admin.get());
        schemas = {sola.settings.schema, muchas.settings.schema};
        {
            Transaction t(*sola.db);
            cargaObra(*sola.db, grande, 20, 20, 20, 5);
            t.commit();
        }
        {
            Transaction t(*muchas.db);
            for (int i = 1; i <= 1000; ++i) {
                const QString obra = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
                if (obra == grande)
                    cargaObra(*muchas.db, obra, 20, 20, 20, 5);
                else
                    cargaObra(*muchas.db, obra, 3, 4, 5, 3);
            }
            t.commit();
        }
        // Fresh statistics for the planner, on the tables the roll-up reads and writes.
        for (Base* b : {&sola, &muchas})
            for (const char* t : {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta",
                                  "KRVObraPresupuesto"})
                b->db->exec(L("ANALYZE ") + L(t));
        const auto cuenta = [](Database& db, const char* t) {
            return db.scalar(L("SELECT COUNT(*) FROM %1").arg(L(t))).toLongLong();
        };
        // Taken in turns, so a busy moment of the machine weighs on both alike.
        std::vector<double> a, b, g;
        for (int i = 0; i < 7; ++i) {
            a.push_back(rollUp(*sola.db, grande, i));
            b.push_back(rollUp(*muchas.db, grande, i));
            g.push_back(lecturaAgrupada(*sola.db, grande));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::sort(g.begin(), g.end());
        const double msLectura = g[g.size() / 2];
        const double msSola = a[a.size() / 2];
        const double msMuchas = b[b.size() / 2];
        std::printf("%-10s roll-up of a work with %lld sub-sub-accounts and %lld entries:\n",
                    pg ? "postgresql" : "sqlite", cuenta(*sola.db, "KRVObraSubSubCuenta"),
                    cuenta(*sola.db, "KRVObraPresupuesto"));
        std::printf("  among %lld works (%lld sub-sub-accounts, %lld entries): %8.2f ms\n",
                    cuenta(*muchas.db, "KRVObra"), cuenta(*muchas.db, "KRVObraSubSubCuenta"),
                    cuenta(*muchas.db, "KRVObraPresupuesto"), msMuchas);
        std::printf("  alone in its database:                               %8.2f ms\n", msSola);
        std::printf("  one grouped read of its entries:                     %8.2f ms\n", msLectura);
        std::printf("  ratio among/alone: %.2f\n", msSola > 0 ? msMuchas / msSola : 0.0);
        std::printf("  ratio roll-up/grouped read: %.2f\n", msLectura > 0 ? msSola / msLectura : 0.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        rc = 1;
    }
    if (admin) admin->exec(QStringLiteral("SET client_min_messages = warning"));
    if (admin && !qEnvironmentVariableIsSet("KRV3_BENCH_KEEP"))
        for (const QString& s : schemas)
            if (!s.isEmpty()) admin->exec(QStringLiteral("DROP SCHEMA ") + s + QStringLiteral(" CASCADE"));
    return rc;
}
