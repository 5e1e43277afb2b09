// Throughput of the data frame against the bare driver, on one engine per run:
//   counter draws (FolioOficina) vs a raw prepared UPDATE ... RETURNING of the same counter;
//   dataset posts (append/post of product rows) vs a raw prepared INSERT of the same rows.
// Usage: krv3_bench_frame sqlite [N] | krv3_bench_frame pg CONNINFO_ENV_VAR [N]
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Folios.h"
#include "core/data/SchemaInstaller.h"
#include "core/app/ListaModulos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace krv3;

namespace {

class QuietPort : public SilentUiPort {};

double perSecond(int n, qint64 ns) {
    return ns > 0 ? double(n) * 1e9 / double(ns) : 0;
}

struct Row {
    QString codigo, nombre, modelo;
};

Row rowFor(int i, const char* prefix) {
    return {QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("PRODUCTO %1").arg(i), QStringLiteral("MODELO %1").arg(i % 97)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    krv3::registraModulos();
    const QStringList args = QCoreApplication::arguments();
    const bool pg = args.value(1) == QLatin1String("pg");
    const int n = (pg ? args.value(3) : args.value(2)).toInt() > 0
                      ? (pg ? args.value(3) : args.value(2)).toInt()
                      : 2000;

    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Database> admin;
    if (pg) {
        settings = ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData()));
        admin = Database::open(settings);
        settings.schema = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
        admin->exec(QStringLiteral("CREATE SCHEMA ") + settings.schema);
    } else {
        settings = ConnectionSettings::defaults();
        settings.database = dir.filePath(QStringLiteral("bench.sqlite"));
        QFile f(settings.database);
        f.open(QIODevice::WriteOnly);
    }
    settings.dataFolder = dir.path();

    int rc = 0;
    try {
        auto db = Database::open(settings);
        SchemaInstaller::upgrade(*db);
        db->execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('01', 'BENCH')"));
        QuietPort ui;
        AppContext ctx(*db, ui, dir.path());
        QElapsedTimer t;

        // Counter draws through the frame.
        t.start();
        for (int i = 0; i < n; ++i)
            if (!FolioOficina(ctx, QStringLiteral("01"), QStringLiteral("FolioOrdenCompra"), true))
                throw DbError(DbError::Kind::Other, QStringLiteral("counter draw failed"));
        const qint64 drawNs = t.nsecsElapsed();
        // The same statement prepared once and run bare.
        QSqlQuery raw =
            db->prepare(QStringLiteral("UPDATE KRVOficina SET FolioRecepcion = COALESCE(FolioRecepcion, 0) + "
                                       "1 WHERE Clave = ? RETURNING FolioRecepcion"));
        t.start();
        for (int i = 0; i < n; ++i) {
            raw.bindValue(0, QStringLiteral("01"));
            db->run(raw, QStringLiteral("raw draw"));
            raw.next();
        }
        const qint64 rawDrawNs = t.nsecsElapsed();
        raw.finish(); // its last RETURNING row read: SQLite refuses a savepoint while it is open

        // Dataset posts of product rows against the same INSERT prepared once and run bare, in
        // alternating blocks so that a busy machine weighs on both alike.
        Dataset products(*db, QStringLiteral("KRVProducto"), nullptr); // the frame alone
        products.open(QStringLiteral("1 = 0"));
        QSqlQuery insert = db->prepare(QStringLiteral(
            "INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Moneda, Costo) VALUES (?, ?, ?, ?, ?)"));
        qint64 postNs = 0, rawInsertNs = 0;
        constexpr int Blocks = 8;
        for (int b = 0; b < Blocks; ++b) {
            const int from = n * b / Blocks, to = n * (b + 1) / Blocks;
            t.start();
            for (int i = from; i < to; ++i) {
                const Row r = rowFor(i, "D");
                products.append();
                products.setValue(QStringLiteral("Codigo"), r.codigo);
                products.setValue(QStringLiteral("Nombre"), r.nombre);
                products.setValue(QStringLiteral("Modelo"), r.modelo);
                products.setValue(QStringLiteral("Moneda"), QStringLiteral("PESOS"));
                products.setMoney(QStringLiteral("Costo"), Money::fromCents(1234 + i));
                products.post();
            }
            postNs += t.nsecsElapsed();
            t.start();
            for (int i = from; i < to; ++i) {
                const Row r = rowFor(i, "R");
                insert.bindValue(0, r.codigo);
                insert.bindValue(1, r.nombre);
                insert.bindValue(2, r.modelo);
                insert.bindValue(3, QStringLiteral("PESOS"));
                insert.bindValue(4, Money::fromCents(1234 + i).toSqlText());
                db->run(insert, QStringLiteral("raw insert"));
            }
            rawInsertNs += t.nsecsElapsed();
        }

        QTextStream out(stdout);
        const QString engine = pg ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
        out << QStringLiteral("%1  rows=%2\n").arg(engine).arg(n);
        // frame/raw: the frame's time over the bare driver's for the same rows (1.00 = no overhead).
        out << QStringLiteral("  counter draws/s      frame %1   raw %2   frame/raw time %3\n")
                   .arg(perSecond(n, drawNs), 10, 'f', 0)
                   .arg(perSecond(n, rawDrawNs), 10, 'f', 0)
                   .arg(double(drawNs) / double(rawDrawNs), 0, 'f', 2);
        out << QStringLiteral("  dataset posts/s      frame %1   raw %2   frame/raw time %3\n")
                   .arg(perSecond(n, postNs), 10, 'f', 0)
                   .arg(perSecond(n, rawInsertNs), 10, 'f', 0)
                   .arg(double(postNs) / double(rawInsertNs), 0, 'f', 2);
    } catch (const DbError& e) {
        QTextStream(stderr) << "bench failed: " << e.text() << "\n";
        rc = 1;
    }
    if (admin) admin->exec(QStringLiteral("DROP SCHEMA ") + settings.schema + QStringLiteral(" CASCADE"));
    return rc;
}
