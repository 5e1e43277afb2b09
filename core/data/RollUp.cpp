#include "core/data/RollUp.h"

#include "core/data/Dialect.h"

#include <QDateTime>
#include <QSqlQuery>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// An SQLite index of tabla whose columns begin with the key's, to read the nodes in the key's
// order: each node then sums the rows just after its neighbour's in the level below, where a
// narrower index of the same rows would send it all over that level. Empty when there is none.
QString indicePorLlave(Database& db, const QString& tabla, const QStringList& llave) {
    QStringList indices;
    {
        QSqlQuery l = db.exec(L("SELECT name FROM pragma_index_list(?)"), {tabla});
        while (l.next())
            indices << l.value(0).toString();
    }
    for (const QString& indice : indices) {
        QSqlQuery c = db.exec(L("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {indice});
        int i = 0;
        while (i < llave.size() && c.next() && c.value(0).toString().compare(llave.at(i), Qt::CaseInsensitive) == 0)
            ++i;
        if (i == llave.size()) return indice;
    }
    return QString();
}
} // namespace

void rollUp(Database& db, const QString& tabla, const QString& abajo, const QStringList& llave,
            const std::vector<Suma>& sumas, const std::vector<Extra>& extra, const Filtro& filtro, const Binds& binds,
            const QDateTime* stamp) {
    const Dialect& d = db.dialect();
    // On SQLite, when no further assignment reads the grouped sums, each node sums the rows below
    // it through the index of the level below instead: the grouped read joined to every node costs
    // SQLite a scratch index over the groups and two look-ups a node, well above one index range a
    // node. The sums and the rows written are the same.
    bool leeSumas = false;
    for (const Extra& e : extra)
        leeSumas = leeSumas || e.asignacion.contains(L("G.S")) || e.cambia.contains(L("G.S"));
    if (d.engine() == Engine::SQLite && !leeSumas) {
        QStringList enlace, escritas, sumadas;
        for (const QString& c : llave)
            enlace << L("H.%1 = %2.%1").arg(c, tabla);
        for (const Suma& s : sumas) {
            if (s.columna.isEmpty()) continue;
            escritas << tabla + L(".") + s.columna;
            sumadas << d.amount(L("COALESCE(SUM(%1), 0)").arg(s.expresion));
        }
        const QString abajoDe =
            L("(SELECT %1 FROM %2 H WHERE %3 AND %4)").arg(sumadas.join(L(", ")), abajo, enlace.join(L(" AND ")), filtro(L("H")));
        QStringList sets, cambios;
        Binds all;
        if (!escritas.isEmpty()) {
            QStringList columnas;
            for (const Suma& s : sumas)
                if (!s.columna.isEmpty()) columnas << s.columna;
            sets << L("(%1) = %2").arg(columnas.join(L(", ")), abajoDe);
            all += binds;
            // The sums are never NULL: a node holding NULL or any other amount changes.
            cambios << L("(%1) IS NOT %2").arg(escritas.join(L(", ")), abajoDe);
        }
        for (const Extra& e : extra) {
            if (!e.asignacion.isEmpty()) sets << e.asignacion;
            cambios << e.cambia;
        }
        if (stamp) {
            sets << L("UltimaActualizacion = ?") << L("UltimaActualizacionHora = ?");
            all << stamp->date() << stamp->time();
        }
        if (sets.isEmpty() || cambios.isEmpty()) return;
        all += binds;
        if (!escritas.isEmpty()) all += binds;
        const QString indice = indicePorLlave(db, tabla, llave);
        db.execute(L("UPDATE %1%2 SET %3 WHERE %4 AND (%5)")
                       .arg(tabla, indice.isEmpty() ? QString() : L(" INDEXED BY \"%1\"").arg(indice),
                            sets.join(L(", ")), filtro(tabla), cambios.join(L(" OR "))),
                   all);
        return;
    }
    QStringList nodo, grupo, enlace, union_, columnas, sumadas, sets, cambios;
    for (const QString& c : llave) {
        nodo << L("N.") + c;
        grupo << L("H.") + c;
        enlace << L("A.%1 = N.%1").arg(c);
        union_ << L("%1.%2 = G.%2").arg(tabla, c);
    }
    columnas = nodo;
    sumadas = grupo;
    for (size_t i = 0; i < sumas.size(); ++i) {
        sumadas << d.amount(L("COALESCE(SUM(%1), 0)").arg(sumas[i].expresion)) + L(" AS S%1").arg(i);
        columnas << L("COALESCE(A.S%1, 0) AS S%1").arg(i);
        if (sumas[i].columna.isEmpty()) continue;
        sets << L("%1 = G.S%2").arg(sumas[i].columna).arg(i);
        cambios << L("%1.%2 IS NULL OR %1.%2 <> G.S%3").arg(tabla, sumas[i].columna).arg(i);
    }
    for (const Extra& e : extra) {
        if (!e.asignacion.isEmpty()) sets << e.asignacion;
        cambios << e.cambia;
    }
    Binds all;
    if (stamp) {
        sets << L("UltimaActualizacion = ?") << L("UltimaActualizacionHora = ?");
        all << stamp->date() << stamp->time();
    }
    // The rows below are read once, restricted by the same values and summed by node, before
    // they meet the nodes: no node probes the level below on its own.
    all += binds;
    all += binds;
    all += binds;
    db.execute(L("UPDATE %1 SET %2 FROM (SELECT %3 FROM %1 N LEFT JOIN (SELECT %4 FROM %5 H WHERE %6 GROUP BY %7) A "
                 "ON %8 WHERE %9) G WHERE %10 AND %11 AND (%12)")
                   .arg(tabla, sets.join(L(", ")), columnas.join(L(", ")), sumadas.join(L(", ")), abajo, filtro(L("H")),
                        grupo.join(L(", ")), enlace.join(L(" AND ")), filtro(L("N")))
                   .arg(filtro(tabla), union_.join(L(" AND ")), cambios.join(L(" OR "))),
               all);
}

} // namespace krv3
