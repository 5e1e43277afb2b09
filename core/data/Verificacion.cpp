/*
 * Checks each document counter against the highest number already used and can raise the counters.
 * For every office counter it compares KRVOficina's column with the per-office maximum in its
 * document table, and it compares KRVFolio's product counter for system 'KRV' with the highest
 * numeric product code. Each counter below its maximum becomes a Diferencia holding table, key,
 * column, stored value and computed value. With repair set, every reported counter is then updated
 * to its computed value.
 */
#include "core/data/Verificacion.h"

#include "core/data/Database.h"

namespace krv3 {

namespace {

struct OfficeCounter {
    const char* counter; // column of KRVOficina
    const char* table;   // document table
    const char* number;  // its number column
    // Text numbers are cast to BIGINT, so the maximum compares numerically: as text, "9" would
    // outrank "10".
    bool text;           // zero-padded text numbers
};

} // namespace

std::vector<Diferencia> verificaFolios(Database& db, bool repair) {
    std::vector<Diferencia> out;
    const Dialect& d = db.dialect();

    static const OfficeCounter officeCounters[] = {
        {"FolioProveedor", "KRVProveedor", "Clave", true},
        {"FolioOrdenCompra", "KRVOCC", "NumOC", false},
        {"FolioRecepcion", "KRVRecC", "NumRec", false},
        {"FolioRecepcionPago", "KRVRecPago", "Pago", false},
        {"FolioObra", "KRVObra", "Obra", true},
    };
    for (const OfficeCounter& c : officeCounters) {
        const QString number = QString::fromLatin1(c.number);
        const QString value = c.text ? QStringLiteral("CAST(%1 AS BIGINT)").arg(number) : number;
        // Only rows that pass the dialect's digits test take part, so the cast never meets a
        // non-numeric key.
        const QString filter = c.text ? QStringLiteral(" WHERE ") + d.isDigits(number) : QString();
        // A missing counter counts as 0, and the inner join drops offices with no documents. Only
        // a counter strictly below the maximum is reported; an equal one passes.
        const QString sql =
            QStringLiteral(
                "SELECT o.Clave, COALESCE(o.%1, 0), m.Usado FROM KRVOficina o JOIN "
                "(SELECT Oficina, MAX(%2) AS Usado FROM %3%4 GROUP BY Oficina) m ON m.Oficina = o.Clave "
                "WHERE COALESCE(o.%1, 0) < m.Usado ORDER BY o.Clave")
                .arg(QLatin1String(c.counter), value, QLatin1String(c.table), filter);
        QSqlQuery q = db.exec(sql);
        while (q.next())
            out.push_back({QStringLiteral("KRVOficina"), q.value(0).toString(),
                           QString::fromLatin1(c.counter), q.value(1).toString(), q.value(2).toString()});
    }

    QSqlQuery p = db.exec(QStringLiteral("SELECT COALESCE(f.FolioProducto, 0), (SELECT MAX(CAST(Codigo AS "
                                         "BIGINT)) FROM KRVProducto WHERE ") +
                          d.isDigits(QStringLiteral("Codigo")) +
                          QStringLiteral(") FROM KRVFolio f WHERE f.Sistema = 'KRV'"));
    // If no numeric product code exists, the subquery gives null and nothing is reported. If there
    // is no 'KRV' row, p.next() fails and nothing is reported either.
    if (p.next() && !p.value(1).isNull() && p.value(0).toLongLong() < p.value(1).toLongLong())
        out.push_back({QStringLiteral("KRVFolio"), QStringLiteral("KRV"), QStringLiteral("FolioProducto"),
                       p.value(0).toString(), p.value(1).toString()});

    if (repair) {
        for (const Diferencia& diff : out) {
            // KRVFolio rows are keyed by Sistema and KRVOficina rows by Clave.
            const QString keyColumn =
                diff.tabla == QLatin1String("KRVFolio") ? QStringLiteral("Sistema") : QStringLiteral("Clave");
            // Sets the counter to the computed maximum, bound as a 64-bit integer.
            db.execute(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(diff.tabla, diff.columna, keyColumn),
                {diff.calculado.toLongLong(), diff.clave});
        }
    }
    return out;
}

} // namespace krv3
