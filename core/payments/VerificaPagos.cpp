/*
 * Compares the stored Pagado, NCredito, Saldo and Estatus of each processed, not cancelled
 * reception with what its paid payment rows give, and can recompute the receptions that differ.
 * One query brings each header with two correlated sums of its "Pagado" rows, one for type "PAGO"
 * and one for "NOTA DE CREDITO". CalculaSaldoRecepcion turns the total and those sums into the
 * expected values. Each column that disagrees becomes one Diferencia. Repairs run only after the
 * whole result has been read, and all of them share one server time.
 */
#include "core/payments/VerificaPagos.h"

#include "core/data/Database.h"
#include "core/data/Dialect.h"
#include "core/payments/CalculosPago.h"
#include "core/payments/PagoRules.h"

#include <QSqlQuery>

#include <vector>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

std::vector<Diferencia> verificaPagos(Database& db, bool repair) {
    const Dialect& d = db.dialect();
    // Builds the correlated sum for one payment type; COALESCE makes a reception with no paid rows
    // of that type count as 0 rather than NULL.
    const auto suma = [&](const char* tipo) {
        return d.amount(L("(SELECT COALESCE(SUM(P.Monto), 0) FROM KRVRecPago P WHERE P.Cia = C.Cia AND "
                          "P.Oficina = C.Oficina AND P.NumRec = C.NumRec AND P.Tipo = '%1' AND P.Estatus = "
                          "'Pagado')")
                            .arg(L(tipo)));
    };
    QSqlQuery q =
        db.exec(L("SELECT C.Cia, C.Oficina, C.NumRec, C.Total, C.Pagado, C.NCredito, C.Saldo, C.Estatus, "
                  "%1, %2 FROM KRVRecC C WHERE C.Procesada = 1 AND COALESCE(C.Estatus, '') <> "
                  "'Cancelada' ORDER BY C.Cia, C.Oficina, C.NumRec")
                    .arg(suma("PAGO"), suma("NOTA DE CREDITO")));
    std::vector<Diferencia> out;
    std::vector<ClaveRecepcion> malas;
    while (q.next()) {
        const ClaveRecepcion rec{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        const SaldoRecepcion s = CalculaSaldoRecepcion(
            Money::fromVariant(q.value(3)), Money::fromVariant(q.value(8)), Money::fromVariant(q.value(9)));
        bool mala = false;
        const auto compara = [&](const char* columna, const QString& guardado, const QString& calculado) {
            if (guardado == calculado) return;
            out.push_back({L("KRVRecC"), rec.texto(), L(columna), guardado, calculado});
            mala = true;
        };
        // Amounts are compared as text with four decimals, so a stored and a computed value that
        // agree to four places are equal.
        const auto importe = [&](const char* columna, int at, Money calculado) {
            compara(columna, Money::fromVariant(q.value(at)).toString(4), calculado.toString(4));
        };
        importe("Pagado", 4, s.pagado);
        importe("NCredito", 5, s.ncredito);
        importe("Saldo", 6, s.saldo);
        // The stored status is trimmed before comparing, so padding in the column does not count
        // as a difference.
        compara("Estatus", q.value(7).toString().trimmed(), s.estatus);
        // A reception is queued once, however many of its columns differ.
        if (mala) malas.push_back(rec);
    }
    // Repair starts only after the loop has read every row, and it recomputes each queued
    // reception once.
    if (repair && !malas.empty()) {
        const QDateTime now = db.serverNow();
        for (const ClaveRecepcion& rec : malas)
            RecalculaPagosRecepcion(db, rec, now);
    }
    return out;
}

} // namespace krv3
