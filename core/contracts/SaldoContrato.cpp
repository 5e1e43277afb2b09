/*
 * Reads the work-tree budget row that matches one node of a contract's tree, and derives from it
 * the total budget, the remaining budget and a within-budget flag. SqlSaldoContrato and
 * BindsSaldoContrato go together, since the binds are built in the order of the statement's
 * placeholders. At the work level the row comes straight from KRVObra. At account levels the
 * contract's row (A) is joined to the work's row (B) on office, work and codes, and B's columns
 * are returned. LeeSaldoContrato runs the pair and hands what it reads to CalculaSaldoContrato.
 */
#include "core/contracts/SaldoContrato.h"

#include "core/contracts/TotalesContrato.h"
#include "core/data/ValorColumna.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The tables of each level: the contract's rows (A) and the work's (B), and the codes they share.
struct Nivel {
    const char* contrato;
    const char* obra;
    QStringList codigos;
};

// Every level other than SubCuenta and SubSubCuenta, Cuenta included, uses the account tables;
// SqlSaldoContrato handles Obra before calling this.
Nivel nivelDe(int nivel) {
    switch (nivel) {
    case NodoSaldoContrato::SubCuenta:
        return {"KRVContratoSubCuenta", "KRVObraSubCuenta", {L("Cuenta"), L("SubCuenta")}};
    case NodoSaldoContrato::SubSubCuenta:
        return {"KRVContratoSubSubCuenta", "KRVObraSubSubCuenta", {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")}};
    default:
        return {"KRVContratoCuenta", "KRVObraCuenta", {L("Cuenta")}};
    }
}

// Gives empty both when the column is absent from the row and when it is null, so the calculation
// treats the two cases alike.
std::optional<Money> importe(const QSqlQuery& q, const char* columna) {
    const int i = q.record().indexOf(L(columna));
    if (i < 0 || q.value(i).isNull()) return std::nullopt;
    return Money::fromVariant(q.value(i));
}

} // namespace

QString SqlSaldoContrato(int nivel) {
    if (nivel == NodoSaldoContrato::Obra) return L("SELECT * FROM KRVObra WHERE Oficina = ? AND Obra = ?");
    const Nivel n = nivelDe(nivel);
    QString sql = L("SELECT B.* FROM ") + L(n.contrato) + L(" AS A, ") + L(n.obra) +
                  L(" AS B WHERE A.Oficina = B.Oficina AND A.Obra = B.Obra");
    for (const QString& c : n.codigos)
        sql += L(" AND A.") + c + L(" = B.") + c;
    // The company, office, contract and work binds come first, then one per code. A SubCuenta node
    // therefore takes six values: those four, then Cuenta and SubCuenta.
    sql += L(" AND A.Cia = ? AND A.Oficina = ? AND A.Contrato = ? AND A.Obra = ?");
    for (const QString& c : n.codigos)
        sql += L(" AND A.") + c + L(" = ?");
    return sql;
}

Binds BindsSaldoContrato(const ClaveContrato& clave, const NodoSaldoContrato& nodo) {
    // Office and work only, matching the two placeholders of the KRVObra statement.
    if (nodo.nivel == NodoSaldoContrato::Obra) return {clave.Oficina, nodo.obra};
    Binds b = {clave.Cia, clave.Oficina, clave.Contrato, nodo.obra, nodo.cuenta};
    if (nodo.nivel == NodoSaldoContrato::SubCuenta || nodo.nivel == NodoSaldoContrato::SubSubCuenta)
        b << nodo.subCuenta;
    if (nodo.nivel == NodoSaldoContrato::SubSubCuenta) b << nodo.subSubCuenta;
    return b;
}

void CalculaSaldoContrato(SaldoContrato& s) {
    // The derived fields are reset before any early return, so a reused struct carries no stale
    // result.
    s.presupuestoTotal = s.presupuestoRestante = s.disponiblePotencial = Money();
    s.estatusPresupuesto = false;
    if (!s.presupuesto || !s.presupuestoAgregado || !s.comprometido || !s.porPagar || !s.ejercido || !s.potencial)
        return;
    s.presupuestoTotal = *s.presupuesto + *s.presupuestoAgregado;
    s.presupuestoRestante = s.presupuestoTotal - *s.comprometido - *s.porPagar - *s.ejercido;
    s.disponiblePotencial = s.presupuestoRestante - *s.potencial;
    // Within budget down to minus one cent, on both counts.
    const Money tolerancia = Money::fromCents(-1);
    s.estatusPresupuesto = s.presupuestoRestante >= tolerancia && s.disponiblePotencial >= tolerancia;
}

SaldoContrato LeeSaldoContrato(Database& db, const ClaveContrato& clave, const NodoSaldoContrato& nodo) {
    SaldoContrato s;
    QSqlQuery q = db.exec(SqlSaldoContrato(nodo.nivel), BindsSaldoContrato(clave, nodo));
    // Only the first matching row is read. With none, encontrado stays false and every amount is
    // empty, so the flag ends false.
    if (q.next()) {
        s.encontrado = true;
        s.presupuesto = importe(q, "Presupuesto");
        s.presupuestoAgregado = importe(q, "PresupuestoAgregado");
        s.contratosMonto = importe(q, "ContratosMonto");
        s.comprometido = importe(q, "Comprometido");
        s.porPagar = importe(q, "PorPagar");
        s.ejercido = importe(q, "Ejercido");
        s.potencial = importe(q, "Potencial");
        const int fecha = q.record().indexOf(L("UltimaActualizacion"));
        const int hora = q.record().indexOf(L("UltimaActualizacionHora"));
        // A table without these columns leaves the date and time null.
        if (fecha >= 0) s.ultimaActualizacion = valorDeColumna(ColumnType::Date, q.value(fecha)).toDate();
        if (hora >= 0) s.ultimaActualizacionHora = valorDeColumna(ColumnType::Time, q.value(hora)).toTime();
    }
    q.finish();
    CalculaSaldoContrato(s);
    return s;
}

} // namespace krv3
