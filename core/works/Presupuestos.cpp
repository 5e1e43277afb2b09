#include "core/works/Presupuestos.h"

#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RollUp.h"
#include "core/works/ObraRules.h"

#include <QSet>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// One level of the roll-up: its table and the columns that match a node to its entries.
struct Nivel {
    const char* tabla;
    QStringList columnas;
    bool obra; // the work level also sums the flagged added amounts
};

const std::vector<Nivel>& niveles() {
    static const std::vector<Nivel> all = {
        {"KRVObraSubSubCuenta", {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")}, false},
        {"KRVObraSubCuenta", {L("Cuenta"), L("SubCuenta")}, false},
        {"KRVObraCuenta", {L("Cuenta")}, false},
        {"KRVObra", {}, true},
    };
    return all;
}

// The sum of an entry column over the entries below the node the outer row names.
QString suma(const Dialect& d, const Nivel& n, const QString& columna, const QString& filtro = QString()) {
    const QString t = L(n.tabla);
    QString where = L("P.Oficina = %1.Oficina AND P.Obra = %1.Obra").arg(t);
    for (const QString& c : n.columnas)
        where += L(" AND P.%1 = %2.%1").arg(c, t);
    if (!filtro.isEmpty()) where += L(" AND ") + filtro;
    return d.amount(
        L("(SELECT COALESCE(SUM(P.%1), 0) FROM KRVObraPresupuesto P WHERE %2)").arg(columna, where));
}

struct Columna {
    const char* nombre;
    const char* origen;
    const char* filtro;
};

std::vector<Columna> columnas(const Nivel& n) {
    std::vector<Columna> c = {{"Presupuesto", "Presupuesto", nullptr},
                              {"PresupuestoAgregado", "PresupuestoAgregado", nullptr},
                              {"Potencial", "Potencial", nullptr}};
    if (n.obra) {
        c.push_back({"PresupuestoAgregadoC", "PresupuestoAgregado", "P.PresupuestoAgregadoC = 1"});
        c.push_back({"PresupuestoAgregadoF", "PresupuestoAgregado", "P.PresupuestoAgregadoF = 1"});
    }
    return c;
}

QString sumaDe(const Dialect& d, const Nivel& n, const Columna& c) {
    return suma(d, n, L(c.origen), c.filtro ? L(c.filtro) : QString());
}

} // namespace

CalculoObra CalculaObra(const ImportesObra& i) {
    CalculoObra c;
    c.presupuestoTotal = i.presupuesto + i.presupuestoAgregado;
    c.presupuestoRestante = c.presupuestoTotal - i.comprometido - i.porPagar - i.ejercido - i.ahorrado;
    c.disponiblePotencial = c.presupuestoRestante - i.potencial;
    c.estatusPresupuesto = c.presupuestoRestante.notBelowMinusCent();
    c.estatusPotencial = c.disponiblePotencial.notBelowMinusCent();
    c.comprometidoSRet = i.comprometido - i.retencionIVA - i.retencionISR;
    c.ejercidoSRet = i.ejercido + i.retencionIVA + i.retencionISR;
    return c;
}

// The roll-up reads each level once: the leaves from one grouped read of the work's entries,
// every level above from one grouped read of the level below, and the work's flagged added
// amounts from the few entries that carry a flag. Each node is joined to what lies below it
// (a node with nothing below sums to zero), so every node of the work ends as a fresh sum of
// the entries would leave it; nodes whose sums did not change are not rewritten.
void RecalculaPresupuestoObra(Database& db, const QString& oficina, const QString& obra,
                              const QDateTime& stamp) {
    const Dialect& d = db.dialect();
    struct Paso {
        const char* tabla;
        const char* abajo; // the level summed
        QStringList llave; // the columns a node and its children share, below Oficina and Obra
    };
    const std::vector<Paso> pasos = {
        {"KRVObraSubSubCuenta", "KRVObraPresupuesto", {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")}},
        {"KRVObraSubCuenta", "KRVObraSubSubCuenta", {L("Cuenta"), L("SubCuenta")}},
        {"KRVObraCuenta", "KRVObraSubCuenta", {L("Cuenta")}},
        {"KRVObra", "KRVObraCuenta", {}},
    };
    std::vector<Suma> sumas;
    for (const char* c : {"Presupuesto", "PresupuestoAgregado", "Potencial"})
        sumas.push_back({L(c), L("H.") + L(c)});
    const Filtro filtro = [](const QString& a) { return L("%1.Oficina = ? AND %1.Obra = ?").arg(a); };

    Transaction t(db);
    for (const Paso& p : pasos) {
        const QString tabla = L(p.tabla);
        // Below the work, a node is written when its amounts change or it was never rolled up,
        // and its stamp says when its amounts last changed. The work itself is always written;
        // its stamp is the time of the last roll-up.
        std::vector<Extra> extra = {{QString(), tabla + L(".UltimaActualizacion IS NULL")}};
        if (p.llave.isEmpty()) {
            extra = {{QString(), L("1 = 1")}};
            // The work's flagged added amounts come from the entries themselves.
            for (const char* flag : {"PresupuestoAgregadoC", "PresupuestoAgregadoF"})
                extra.push_back(
                    {L("%1 = ").arg(L(flag)) +
                         d.amount(L("(SELECT COALESCE(SUM(A.PresupuestoAgregado), 0) FROM KRVObraPresupuesto A "
                                    "WHERE A.Oficina = KRVObra.Oficina AND A.Obra = KRVObra.Obra AND "
                                    "(A.PresupuestoAgregadoC = 1 OR A.PresupuestoAgregadoF = 1) AND A.%1 = 1)")
                                      .arg(L(flag))),
                     L("1 = 1")});
        }
        rollUp(db, tabla, L(p.abajo), QStringList{L("Oficina"), L("Obra")} + p.llave, sumas, extra, filtro,
               {oficina, obra}, &stamp);
    }
    t.commit();
}

bool ActualizaTotalesObra(AppContext& ctx, const QString& oficina, const QString& obra) {
    try {
        RecalculaPresupuestoObra(ctx.db, oficina, obra, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Totales de Obra: ") + oficina + L("-") + obra, e);
        return false;
    }
}

std::vector<Diferencia> verificaPresupuestos(Database& db, bool repair) {
    std::vector<Diferencia> out;
    QSet<QPair<QString, QString>> obras;
    for (const Nivel& n : niveles()) {
        const std::vector<Columna> cols = columnas(n);
        QStringList select = {L("Oficina"), L("Obra")};
        select += n.columnas;
        for (const Columna& c : cols)
            select << L(c.nombre) << sumaDe(db.dialect(), n, c);
        QSqlQuery q = db.exec(L("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(select.join(L(", ")), L(n.tabla),
                                       (QStringList{L("Oficina"), L("Obra")} + n.columnas).join(L(", "))));
        const int keys = 2 + int(n.columnas.size());
        while (q.next()) {
            QStringList clave;
            for (int k = 0; k < keys; ++k)
                clave << q.value(k).toString();
            for (size_t i = 0; i < cols.size(); ++i) {
                const Money guardado = Money::fromVariant(q.value(keys + 2 * int(i)));
                const Money calculado = Money::fromVariant(q.value(keys + 2 * int(i) + 1));
                if (guardado == calculado) continue;
                out.push_back({L(n.tabla), clave.join(L("-")), L(cols[i].nombre), guardado.toString(4),
                               calculado.toString(4)});
                obras.insert({clave[0], clave[1]});
            }
        }
    }
    if (repair && !obras.isEmpty()) {
        const QDateTime now = db.serverNow();
        for (const auto& o : obras)
            RecalculaPresupuestoObra(db, o.first, o.second, now);
    }
    return out;
}

} // namespace krv3
