/*
 * Base fixture for the refresh and budget tests: helpers that store works, contracts, purchase
 * orders and receptions as plain rows and read amounts or whole tables back. A work gets four
 * fixed leaves under accounts 100 and 200, with parent rows at zero. Order and reception leaves
 * are inserted first, then their account and sub-account rows are rebuilt as grouped sums, so
 * after each helper call the upper levels agree with the leaves. orden() must precede renglones(),
 * since the leaves copy their work and contract from the header. The session clock returns the
 * stamp field, which tests can move between steps.
 */
#pragma once

// Works, contracts, orders and receptions stored with plain SQL, as the refreshes and budget
// checks find them: the order and reception distribution's upper levels are the sums of their
// sub-sub-account rows.
#include "core/common/Money.h"
#include "core/data/Database.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <tuple>

namespace krv3 {

// Inline, so every test file that includes this header can define it without clashing at link
// time.
inline QString S(const char* s) {
    return QString::fromUtf8(s);
}

class AcumuladosTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // Each test starts with an empty ui log.
        ui.clear();
        ctx->usuario.Usuario = S("ANA LOPEZ");
        stamp = QDateTime(QDate(2026, 5, 4), QTime(11, 30));
        // The lambda reads stamp on each call, so a test that reassigns stamp after SetUp changes
        // every time the code reads afterwards.
        ctx->reloj.setPcClock([this] { return stamp; });
    }
    // Sets the user's access level from a list of positions. ASSERT_TRUE ends only this helper, so
    // a caller goes on after a bad list unless it checks for a fatal failure.
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
        ASSERT_TRUE(ok);
    }
    // Overloads for QString and C strings; monto() reads one value as Money and entero() reads one
    // as int, e.g. a COUNT(*).
    void exec(const QString& sql, const Binds& b = {}) { db().execute(sql, b); }
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    Money monto(const QString& sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(sql, b)); }
    Money monto(const char* sql, const Binds& b = {}) { return monto(S(sql), b); }
    int entero(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toInt(); }

    // The leaves every work has: 100-01-01, 100-01-02, 100-02-01 and 200-01-01.
    static const std::vector<QStringList>& hojas() {
        // Leaves in a fixed order. The first two share sub-account 100-01 and the first three
        // share account 100, which is why parents are created only when missing.
        static const std::vector<QStringList> h = {{S("100"), S("01"), S("01")},
                                                   {S("100"), S("01"), S("02")},
                                                   {S("100"), S("02"), S("01")},
                                                   {S("200"), S("01"), S("01")}};
        return h;
    }
    // A work of office 01 with the leaves above, each with the given budget figures.
    void obra(const char* numero, const char* tipo, const char* presupuesto = "1000") {
        // The header's own Presupuesto is 0; the budget argument goes to each of the four leaves
        // only.
        exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto) VALUES ('01', ?, 'OBRA', ?, "
             "'ACTIVA', 0)",
             {S(numero), S(tipo)});
        // Parents are added only when absent: 100-01 with the first leaf, 100-02 with the third,
        // and 200 and 200-01 with the last; each gets a budget of 0.
        for (const QStringList& h : hojas()) {
            nodo("KRVObraSubSubCuenta", numero, h, presupuesto);
            if (!entero("SELECT COUNT(*) FROM KRVObraSubCuenta WHERE Obra = ? AND Cuenta = ? AND SubCuenta = ?",
                        {S(numero), h[0], h[1]}))
                nodo("KRVObraSubCuenta", numero, h.mid(0, 2), "0");
            if (!entero("SELECT COUNT(*) FROM KRVObraCuenta WHERE Obra = ? AND Cuenta = ?", {S(numero), h[0]}))
                nodo("KRVObraCuenta", numero, h.mid(0, 1), "0");
        }
    }
    void nodo(const char* tabla, const char* numero, const QStringList& codigos, const char* presupuesto) {
        // Takes as many code columns as there are codes. Two codes give "Cuenta, SubCuenta" and
        // "?, ?", bound after the work and followed by the budget.
        const QStringList cols = QStringList{S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")}.mid(0, codigos.size());
        Binds b = {S(numero)};
        for (const QString& c : codigos)
            b << c;
        b << S(presupuesto);
        exec(S("INSERT INTO %1 (Oficina, Obra, %2, Nombre, Presupuesto) VALUES ('01', ?, %3, 'NODO', ?)")
                 .arg(S(tabla), cols.join(S(", ")), QStringList(int(codigos.size()), S("?")).join(S(", "))),
             b);
    }
    // Open contract header of office 01, company CIA1 unless given.
    void contrato(const char* numero, const char* tipoObra, const char* cia = "CIA1") {
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus, TipoObra) VALUES (?, '01', ?, "
             "'CONTRATO', 'ABIERTO', ?)",
             {S(cia), S(numero), S(tipoObra)});
    }
    // A contract leaf with its upper rows.
    void hojaContrato(const char* numero, const char* obra, const QStringList& h, const char* importe,
                      const char* agregado = "0", const char* ejercido = "0") {
        const Binds base = {S(numero), S(obra)};
        // Upper rows are created once per contract and work, account and sub-account, so several
        // leaves can share them; the leaf itself is always inserted.
        if (!entero("SELECT COUNT(*) FROM KRVContratoObra WHERE Cia = 'CIA1' AND Contrato = ? AND Obra = ?", base))
            exec("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES ('CIA1', '01', ?, ?, "
                 "'OBRA')",
                 base);
        if (!entero("SELECT COUNT(*) FROM KRVContratoCuenta WHERE Contrato = ? AND Obra = ? AND Cuenta = ?",
                    base + Binds{h[0]}))
            exec("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES ('CIA1', '01', ?, "
                 "?, ?, 'CTA')",
                 base + Binds{h[0]});
        if (!entero("SELECT COUNT(*) FROM KRVContratoSubCuenta WHERE Contrato = ? AND Obra = ? AND Cuenta = ? AND "
                    "SubCuenta = ?",
                    base + Binds{h[0], h[1]}))
            exec("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre) VALUES "
                 "('CIA1', '01', ?, ?, ?, ?, 'SCTA')",
                 base + Binds{h[0], h[1]});
        // The leaf carries importe as Monto, the added and exercised amounts, and exchange rate 1.
        exec("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
             "Nombre, Monto, MontoAgregado, Ejercido, TipoCambio) VALUES ('CIA1', '01', ?, ?, ?, ?, ?, 'SSCTA', ?, ?, ?, "
             "1)",
             base + Binds{h[0], h[1], h[2], S(importe), S(agregado), S(ejercido)});
    }

    // An order header of company CIA1, office 01.
    void orden(int num, const char* obra, bool procesada, const char* estatus, const char* liga = "OBRA",
               const char* contrato = "", const char* tipoObra = "EDIFICACION") {
        // Order headers are in pesos at parity 1, with Procesada stored as 1 or 0.
        exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Obra, Procesada, Estatus, Liga, Contrato, TipoObra, Moneda, "
             "Paridad) VALUES ('CIA1', '01', ?, ?, ?, ?, ?, ?, ?, 'PESOS', 1)",
             {num, S(obra), procesada ? 1 : 0, S(estatus), S(liga), S(contrato), S(tipoObra)});
    }
    // One order leaf: its codes, line number and amounts as decimal strings, the optional amounts
    // zero.
    struct RenglonOC {
        QStringList hoja;
        int num;
        const char* monto;
        const char* ejercido = "0";
        const char* cancelado = "0";
        const char* ahorrado = "0";
    };
    // The order's sub-sub-account rows, charged to its work and contract, and its upper levels.
    void renglones(int num, const std::vector<RenglonOC>& rs) {
        // INSERT … SELECT from the header copies its Obra and Contrato into each leaf; with no
        // header for num, no leaf is stored.
        for (const RenglonOC& r : rs)
            exec("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, Nombre, "
                 "Monto, Ejercido, MontoCancelado, MontoAhorrado, Obra, Contrato, TipoCambio) SELECT 'CIA1', '01', ?, "
                 "?, ?, ?, ?, 'SSCTA', ?, ?, ?, ?, Obra, Contrato, 1 FROM KRVOCC WHERE Cia = 'CIA1' AND Oficina = '01' "
                 "AND NumOC = ?",
                 {num, r.hoja[0], r.hoja[1], r.hoja[2], r.num, S(r.monto), S(r.ejercido), S(r.cancelado),
                  S(r.ahorrado), num});
        // Rebuilds the order's upper levels after each batch of leaves.
        subeOrden(num);
    }
    void subeOrden(int num) {
        // Per group, the four amounts are summed and MIN takes one work and contract, which all
        // leaves of an order share with their header.
        const char* sumas = "SUM(Monto), SUM(Ejercido), SUM(MontoCancelado), SUM(MontoAhorrado), MIN(Obra), "
                            "MIN(Contrato)";
        // Deleting first lets subeOrden run again after more leaves without doubling the sums.
        exec("DELETE FROM KRVOCCuenta WHERE NumOC = ?", {num});
        exec("DELETE FROM KRVOCSubCuenta WHERE NumOC = ?", {num});
        exec(S("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Monto, Ejercido, MontoCancelado, MontoAhorrado, "
               "Obra, Contrato) SELECT Cia, Oficina, NumOC, Cuenta, %1 FROM KRVOCSubSubCuenta WHERE NumOC = ? GROUP "
               "BY Cia, Oficina, NumOC, Cuenta")
                 .arg(S(sumas)),
             {num});
        // E.g. leaves 100-01-01 of 300 and 100-01-02 of 200 give sub-account 100-01 = 500; adding
        // 100-02-01 of 100 makes account 100 = 600.
        exec(S("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Monto, Ejercido, MontoCancelado, "
               "MontoAhorrado, Obra, Contrato) SELECT Cia, Oficina, NumOC, Cuenta, SubCuenta, %1 FROM "
               "KRVOCSubSubCuenta WHERE NumOC = ? GROUP BY Cia, Oficina, NumOC, Cuenta, SubCuenta")
                 .arg(S(sumas)),
             {num});
    }

    // Reception header with defaults: processed, fully paid, linked to a work, pesos at parity 1,
    // no retentions and order 0.
    struct Recepcion {
        int num;
        bool procesada = true;
        const char* estatus = "Tot.Pagada";
        const char* liga = "OBRA";
        const char* contrato = "";
        const char* moneda = "PESOS";
        const char* total = "0";
        double paridad = 1;
        const char* retISR = "0";
        const char* retIVA = "0";
        int numOC = 0;
    };
    void recepcion(const Recepcion& r) {
        exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Procesada, Estatus, Liga, Contrato, Moneda, Total, "
             "Paridad, RetencionISR, RetencionIva) VALUES ('CIA1', '01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {r.num, r.numOC, r.procesada ? 1 : 0, S(r.estatus), S(r.liga), S(r.contrato), S(r.moneda), S(r.total),
              r.paridad, S(r.retISR), S(r.retIVA)});
    }
    // One reception leaf: its work, codes, line number, amount and the order it receives against.
    struct RenglonRec {
        const char* obra;
        QStringList hoja;
        int num;
        const char* monto;
        int numOC = 0;
    };
    void renglonesRec(int numRec, const std::vector<RenglonRec>& rs) {
        for (const RenglonRec& r : rs)
            exec("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num, "
                 "Nombre, NumOC, Monto, TipoCambio) VALUES ('CIA1', '01', ?, ?, ?, ?, ?, ?, 'SSCTA', ?, ?, 1)",
                 {numRec, S(r.obra), r.hoja[0], r.hoja[1], r.hoja[2], r.num, r.numOC, S(r.monto)});
        // Rebuilds the reception's upper levels from its leaves.
        subeRecepcion(numRec);
    }
    void subeRecepcion(int numRec) {
        // Cleared first, so a second call doesn't double the sums.
        exec("DELETE FROM KRVRecCuenta WHERE NumRec = ?", {numRec});
        exec("DELETE FROM KRVRecSubCuenta WHERE NumRec = ?", {numRec});
        // Grouping by work and order as well gives a reception that spans two works or orders one
        // account row for each.
        exec("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, NumOC, Monto) SELECT Cia, Oficina, NumRec, "
             "Obra, Cuenta, NumOC, SUM(Monto) FROM KRVRecSubSubCuenta WHERE NumRec = ? GROUP BY Cia, Oficina, NumRec, "
             "Obra, Cuenta, NumOC",
             {numRec});
        exec("INSERT INTO KRVRecSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, NumOC, Monto) SELECT Cia, "
             "Oficina, NumRec, Obra, Cuenta, SubCuenta, NumOC, SUM(Monto) FROM KRVRecSubSubCuenta WHERE NumRec = ? "
             "GROUP BY Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, NumOC",
             {numRec});
    }

    // Every row of the given tables, as text, stamps included.
    QStringList filas(const QStringList& tablas) {
        // Output lists each table's name followed by its rows; the rows are sorted as text so the
        // result doesn't depend on the order the engine returns them.
        QStringList out;
        for (const QString& t : tablas) {
            QSqlQuery q = db().exec(S("SELECT * FROM %1").arg(t));
            QStringList rows;
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant x = q.value(i);
                    // Amounts as amounts: both engines give the same digits.
                    v << q.record().fieldName(i) + S("=") +
                             (x.typeId() == QMetaType::Double ? Money::fromVariant(x).toString(4) : x.toString());
                }
                rows << v.join(S(";"));
            }
            rows.sort();
            out << t << rows;
        }
        return out;
    }
    static QStringList tablasObra() {
        return {S("KRVObra"), S("KRVObraCuenta"), S("KRVObraSubCuenta"), S("KRVObraSubSubCuenta")};
    }
    static QStringList tablasContrato() {
        return {S("KRVContrato"), S("KRVContratoObra"), S("KRVContratoCuenta"), S("KRVContratoSubCuenta"),
                S("KRVContratoSubSubCuenta")};
    }
    static QStringList tablasOrden() { return {S("KRVOCCuenta"), S("KRVOCSubCuenta"), S("KRVOCSubSubCuenta")}; }

    // A column of a work node given by its codes (none: the work).
    Money deObra(const char* obra, const char* columna, const QStringList& codigos = {}) {
        // The number of codes selects the table: none reads KRVObra and three read
        // KRVObraSubSubCuenta. Each code adds an equality on its column, so {"100","01"} reads
        // KRVObraSubCuenta by Cuenta and SubCuenta.
        static const char* const tablas[] = {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta"};
        static const char* const cols[] = {"Cuenta", "SubCuenta", "SubSubCuenta"};
        QString sql = S("SELECT %1 FROM %2 WHERE Oficina = '01' AND Obra = ?").arg(S(columna), S(tablas[codigos.size()]));
        Binds b = {S(obra)};
        for (int i = 0; i < codigos.size(); ++i) {
            sql += S(" AND %1 = ?").arg(S(cols[i]));
            b << codigos[i];
        }
        return monto(sql, b);
    }

    // The time the session clock returns; SetUp sets it and tests may reassign it.
    QDateTime stamp;
};

} // namespace krv3
