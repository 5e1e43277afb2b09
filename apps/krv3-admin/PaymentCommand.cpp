/*
 * Runs the payment verbs of krv3-admin against one reception or one of its payments. cmdPayment
 * checks the verb's options against a fixed table and parses the amount, date and key. It then
 * loads the console user and parameters and checks access before touching data. Receptions are
 * named by a three-part key and payments by a four-part one, both split by parteClave. show prints
 * straight from KRVRecPago and KRVRecC through muestra, and the changing verbs hand off to the
 * payment operations and print one line on success. Usage errors return ExitUsage before any user
 * or parameter loading; missing data and refused access return ExitFailed.
 */
#include "PaymentCommand.h"
#include "DocumentoConsola.h"

#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/payments/PagosRecepcion.h"
#include "core/session/Accesos.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

namespace krv3 {

namespace {

// Builds the QString from UTF-8 so the Spanish messages keep their accented characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The payment window's buttons: paying, changing, post-dating and scheduling need 131,
// cancelling 123.
constexpr int DerechoPagar = 131;
constexpr int DerechoCancelar = 123;

// "Cia-Oficina-NumRec" (partes 3) or "Cia-Oficina-NumRec-Pago" (partes 4).
bool parteClave(const QString& key, int partesEsperadas, ClavePago* out) {
    // Splitting on '-' means no part may hold a hyphen itself: "A-B-01-15" has four parts and is
    // refused as a reception key. For "A-01-15-2" with four parts expected, rec becomes A, 01, 15
    // and Pago 2; with three expected, Pago stays 0.
    const QStringList partes = key.split(QLatin1Char('-'));
    if (partes.size() != partesEsperadas || partes[0].isEmpty() || partes[1].isEmpty()) return false;
    bool ok = false;
    const int numero = partes[2].toInt(&ok);
    // The reception number must be a whole number above zero, so "0", "-3" and "x" all fail.
    if (!ok || numero <= 0) return false;
    out->rec = {partes[0], partes[1], numero};
    out->Pago = 0;
    if (partesEsperadas == 4) {
        const int pago = partes[3].toInt(&ok);
        if (!ok || pago <= 0) return false;
        out->Pago = pago;
    }
    return true;
}

// An amount typed exactly (at most four decimals) and above zero.
bool leeMonto(const QString& text, Money* out) {
    // The pattern accepts digits with optional thousands commas and one to four decimals, or only
    // decimals after a dot: "1,250.5" and ".75" pass, while "1.23456", "-5" and "1e3" do not. "0"
    // fits the pattern but fails the test above zero.
    static const QRegularExpression exacto(QStringLiteral("^[0-9][0-9,]*(\\.[0-9]{1,4})?$|^\\.[0-9]{1,4}$"));
    return exacto.match(text.trimmed()).hasMatch() && Money::parse(text.trimmed(), out) && *out > Money();
}

bool leeFecha(const QString& text, QDate* out) {
    *out = QDate::fromString(text.trimmed(), L("dd/MM/yyyy"));
    return out->isValid();
}

QString texto(const QVariant& v) {
    return v.toString().trimmed();
}

QString fecha(const QVariant& v) {
    // A NULL date column prints as an empty field rather than a default date.
    return v.isNull() ? QString() : v.toDate().toString(L("dd/MM/yyyy"));
}

// The reception's payments, one a line, then what it has paid and still owes and its status.
void muestra(Database& db, const ClaveRecepcion& rec) {
    QTextStream out(stdout);
    // Payments come in Pago order, so the listing follows the payment numbers.
    QSqlQuery q = db.exec(L("SELECT Pago, Tipo, Estatus, Fecha, Monto, FormaPago, Banco, Referencia FROM KRVRecPago "
                            "WHERE Cia = ? AND Oficina = ? AND NumRec = ? ORDER BY Pago"),
                          {rec.Cia, rec.Oficina, rec.NumRec});
    out << "Pago\tTipo\tEstatus\tFecha\tMonto\tForma\tBanco\tReferencia" << Qt::endl;
    while (q.next())
        out << rec.texto() << "-" << q.value(0).toInt() << "\t" << texto(q.value(1)) << "\t" << texto(q.value(2))
            << "\t" << fecha(q.value(3)) << "\t" << Money::fromVariant(q.value(4)).toString(2) << "\t"
            << texto(q.value(5)) << "\t" << texto(q.value(6)) << "\t" << texto(q.value(7)) << Qt::endl;
    // Ends the first result set before the second query runs on the same database.
    q.finish();
    QSqlQuery r = db.exec(L("SELECT Total, NCredito, Pagado, Saldo, Estatus FROM KRVRecC WHERE Cia = ? AND Oficina = ? "
                            "AND NumRec = ?"),
                          {rec.Cia, rec.Oficina, rec.NumRec});
    // When there is no header row, the output stops after the payment lines and shows no totals.
    if (!r.next()) return;
    out << "Total: " << Money::fromVariant(r.value(0)).toString(2) << Qt::endl;
    out << "N.Crédito: " << Money::fromVariant(r.value(1)).toString(2) << Qt::endl;
    out << "Pagado: " << Money::fromVariant(r.value(2)).toString(2) << Qt::endl;
    out << "Saldo: " << Money::fromVariant(r.value(3)).toString(2) << Qt::endl;
    out << "Estatus: " << texto(r.value(4)) << Qt::endl;
}

} // namespace

int cmdPayment(Database& db, const AdminOptions& o, const QStringList& words) {
    // words[0] is the verb; the rest is parsed with six options that take values and --yes as the
    // only flag.
    const QString verb = words.value(0);
    const CommandArgs args(words.mid(1),
                           {L("--amount"), L("--date"), L("--form"), L("--bank"), L("--reference"), L("--reason")},
                           {L("--yes")});
    if (!args.error().isEmpty()) return falla(ExitUsage, args.error());
    const QString uso =
        L("use: payment add CLAVE-REC --amount MONTO [--date dd/MM/yyyy] | show CLAVE-REC | pay CLAVE-PAGO --amount "
          "MONTO [--form FORMA] [--bank BANCO] [--reference REF] | modify CLAVE-PAGO [--amount MONTO] "
          "[--date dd/MM/yyyy] [--reference REF] | postdate CLAVE-PAGO --date dd/MM/yyyy [--reference REF] | "
          "reschedule CLAVE-REC | credit-note CLAVE-REC --amount MONTO --reference NUMERO [--date dd/MM/yyyy] | "
          "cancel CLAVE-PAGO --reason MOTIVO | delete CLAVE-PAGO [--yes]");
    // The options each verb takes; the ones marked required must be there.
    static const struct {
        const char* verb;
        QStringList opciones;
        QStringList requeridas;
    } verbos[] = {
        {"add", {L("--amount"), L("--date")}, {L("--amount")}},
        {"show", {}, {}},
        {"pay", {L("--amount"), L("--form"), L("--bank"), L("--reference")}, {L("--amount")}},
        {"modify", {L("--amount"), L("--date"), L("--reference")}, {}},
        {"reschedule", {}, {}},
        {"credit-note", {L("--amount"), L("--reference"), L("--date")}, {L("--amount"), L("--reference")}},
        {"postdate", {L("--date"), L("--reference")}, {L("--date")}},
        {"cancel", {L("--reason")}, {L("--reason")}},
        {"delete", {L("--yes")}, {}},
    };
    const auto* v = std::find_if(std::begin(verbos), std::end(verbos),
                                 [&](const auto& x) { return verb == QLatin1String(x.verb); });
    // An unknown verb, or anything other than exactly one key after it, prints the whole usage
    // line.
    if (v == std::end(verbos) || args.positional().size() != 1) return falla(ExitUsage, uso);
    // Each known option is checked against the verb's row. One given but not listed fails, as
    // "payment cancel K --amount 5" does. One listed as required but missing fails, as "payment
    // pay K" without --amount does.
    for (const QString& opcion : {L("--amount"), L("--date"), L("--form"), L("--bank"), L("--reference"),
                                  L("--reason"), L("--yes")}) {
        if (args.has(opcion) && !v->opciones.contains(opcion))
            return falla(ExitUsage, opcion + L(" no aplica a payment ") + verb);
        if (!args.has(opcion) && v->requeridas.contains(opcion))
            return falla(ExitUsage, L("payment ") + verb + L(" lleva ") + opcion);
    }
    // modify has no required option in the table, but it needs at least one of its three.
    if (verb == QLatin1String("modify") && !args.has(L("--amount")) && !args.has(L("--date")) &&
        !args.has(L("--reference")))
        return falla(ExitUsage, L("payment modify lleva --amount, --date o --reference"));
    Money monto;
    // Amount and date are parsed before any database work, so a bad value is a usage error. When
    // absent, monto stays a default Money and dia an invalid QDate.
    if (args.has(L("--amount")) && !leeMonto(args.value(L("--amount")), &monto))
        return falla(ExitUsage, L("--amount es un importe mayor que cero, con cuatro decimales a lo más: ") +
                                    args.value(L("--amount")));
    QDate dia;
    if (args.has(L("--date")) && !leeFecha(args.value(L("--date")), &dia))
        return falla(ExitUsage, L("--date es una fecha dd/MM/yyyy: ") + args.value(L("--date")));
    // The reception-level verbs take a three-part key; pay, modify, postdate, cancel and delete
    // take a four-part one.
    const bool deRecepcion = verb == QLatin1String("add") || verb == QLatin1String("show") ||
                             verb == QLatin1String("reschedule") || verb == QLatin1String("credit-note");
    ClavePago clave;
    if (!parteClave(args.positional().first(), deRecepcion ? 3 : 4, &clave))
        return falla(ExitUsage, deRecepcion ? L("La clave de la recepción es Cia-Oficina-NumRec: ") + args.positional().first()
                                            : L("La clave del pago es Cia-Oficina-NumRec-Pago: ") + args.positional().first());

    // The port carries --yes, which the table allows only for delete, into the question asked
    // before deleting.
    ConsolaUiPort port(args.has(L("--yes")));
    AppContext ctx(db, port, o.settings.dataFolder);
    if (const QString problema = cargaUsuarioConsola(ctx, o); !problema.isEmpty()) return falla(ExitFailed, problema);
    // Stops only when loading reports failure and the parameters are still not marked loaded;
    // either one succeeding lets the command go on.
    if (!CargaParametros(ctx) && !ctx.parametros.ParametrosCargados) return ExitFailed;
    // Every verb, show included, needs the payments access first; the changing verbs then check
    // right 131 or 123 as well.
    if (!VerificaAcceso(ctx.usuario, Acceso::Pagos, ctx.ui)) return ExitFailed;

    // The reception must exist for every verb, including those that name a payment, so a missing
    // reception is reported before a missing payment.
    if (db.scalar(L("SELECT COUNT(*) FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                  {clave.rec.Cia, clave.rec.Oficina, clave.rec.NumRec})
            .toLongLong() == 0)
        return falla(ExitFailed, L("No Existe Recepción: ") + clave.rec.texto());
    if (verb == QLatin1String("show")) {
        muestra(db, clave.rec);
        return ExitOk;
    }
    if (verb == QLatin1String("add")) {
        if (!VerificaAcceso(ctx.usuario, DerechoPagar, ctx.ui)) return ExitFailed;
        // The returned number is the new payment's; zero or less means the operation refused, and
        // on success the new key is printed.
        const int pago = ProgramaPago(ctx, clave.rec, monto, dia);
        if (pago <= 0) return ExitFailed;
        QTextStream(stdout) << clave.rec.texto() << "-" << pago << Qt::endl;
        return ExitOk;
    }
    if (verb == QLatin1String("reschedule")) {
        if (!VerificaAcceso(ctx.usuario, DerechoPagar, ctx.ui)) return ExitFailed;
        // A reception with nothing left to schedule is done too: "Factura Saldada..." says so.
        const Reprogramacion r = ReprogramaPagos(ctx, clave.rec);
        if (r == Reprogramacion::Fallo) return ExitFailed;
        // Only Programado prints a line; any other result that is not Fallo ends with ExitOk and
        // no output here.
        if (r == Reprogramacion::Programado)
            QTextStream(stdout) << L("Pagos de Recepción ") << clave.rec.texto() << L(" reprogramados.") << Qt::endl;
        return ExitOk;
    }
    if (verb == QLatin1String("credit-note")) {
        if (!VerificaAcceso(ctx.usuario, DerechoPagar, ctx.ui)) return ExitFailed;
        // The credit note's number is printed after the reception key, in the same way as a new
        // payment.
        const int nota = AplicaNotaCredito(ctx, clave.rec, monto, args.value(L("--reference")), dia);
        if (nota <= 0) return ExitFailed;
        QTextStream(stdout) << clave.rec.texto() << "-" << nota << Qt::endl;
        return ExitOk;
    }
    // Only the payment-level verbs reach here: the status is read for delete and the stored
    // reference for modify.
    QSqlQuery p =
        db.exec(L("SELECT Estatus, Referencia FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND NumRec = ? AND Pago = ?"),
                {clave.rec.Cia, clave.rec.Oficina, clave.rec.NumRec, clave.Pago});
    if (!p.next()) return falla(ExitFailed, L("No Existe el Pago: ") + clave.texto());
    const QString estatus = p.value(0).toString().trimmed();
    // Kept untrimmed so modify passes the reference back exactly as stored when --reference is not
    // given.
    const QString referencia = p.value(1).toString();
    p.finish();

    bool hecho = false;
    QString listo;
    if (verb == QLatin1String("pay")) {
        if (!VerificaAcceso(ctx.usuario, DerechoPagar, ctx.ui)) return ExitFailed;
        // Form, bank and reference are optional and pass as empty strings when absent.
        DatosProceso datos;
        datos.monto = monto;
        datos.formaPago = args.value(L("--form"));
        datos.banco = args.value(L("--bank"));
        datos.referencia = args.value(L("--reference"));
        hecho = ProcesaPago(ctx, clave, datos);
        listo = L("Pago ") + clave.texto() + L(" pagado.");
    } else if (verb == QLatin1String("modify")) {
        if (!VerificaAcceso(ctx.usuario, DerechoPagar, ctx.ui)) return ExitFailed;
        // What is not given stays as it is.
        hecho = ModificaPago(ctx, clave, dia, args.has(L("--reference")) ? args.value(L("--reference")) : referencia,
                             0, monto);
        listo = L("Pago ") + clave.texto() + L(" modificado.");
    } else if (verb == QLatin1String("postdate")) {
        if (!VerificaAcceso(ctx.usuario, DerechoPagar, ctx.ui)) return ExitFailed;
        hecho = PostfechaPago(ctx, clave, dia, args.value(L("--reference")));
        listo = L("Pago ") + clave.texto() + L(" postfechado al ") + dia.toString(L("dd/MM/yyyy")) + L(".");
    } else if (verb == QLatin1String("cancel")) {
        if (!VerificaAcceso(ctx.usuario, DerechoCancelar, ctx.ui)) return ExitFailed;
        const QString motivo = args.value(L("--reason"));
        // The reason must exist in KRVMotivoC before the cancellation is attempted.
        if (db.scalar(L("SELECT COUNT(*) FROM KRVMotivoC WHERE Motivo = ?"), {motivo}).toLongLong() == 0)
            return falla(ExitFailed, L("No Existe el Motivo de Cancelación: ") + motivo);
        hecho = CancelaPago(ctx, clave, motivo);
        listo = L("Pago ") + clave.texto() + L(" cancelado.");
    } else {
        if (!VerificaAcceso(ctx.usuario, DerechoPagar, ctx.ui)) return ExitFailed;
        // A paid payment is in the supplier's balance: it is cancelled first, which gives the
        // money back; deleting it would leave the balance short.
        if (estatus == QLatin1String("Pagado"))
            return falla(ExitFailed, L("No Factible Borrar un Pago Pagado. Primero Cancele..."));
        // Asked only after the status check, so a paid payment is refused without a question.
        if (!port.confirm(L("¿ Desea Borrar Pago ?"), L("Pagos"))) return ExitFailed;
        hecho = EliminaPago(ctx, clave);
        listo = L("Pago ") + clave.texto() + L(" borrado.");
    }
    // The success line is printed only when the operation returned true.
    if (!hecho) return ExitFailed;
    QTextStream(stdout) << listo << Qt::endl;
    return ExitOk;
}

} // namespace krv3
