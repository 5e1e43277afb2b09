/*
 * Runs the services on a purchase order: processing one order or all pending ones, cancelling an
 * order, cancelling or saving the pending balance of one sub-sub-account row, and deleting an
 * order. The single-order services follow one pattern: an access check, the header read into
 * Encabezado and checked, the user's confirmation, then a transaction in which the header is read
 * and checked again before the updates, the audit rows and the refresh of totals and committed
 * amounts. A step that fails tells the user and returns false without a commit; an Abort ends the
 * service quietly and a DbError is reported. After a commit, the changed tables are announced
 * through ctx.avisos.
 */
#include "core/orders/ProcesosOrden.h"

#include "core/common/Importes.h"
#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/TotalesOrden.h"

#include <QDateTime>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Access position for processing, whether a single order or the pending ones.
constexpr int DerechoProcesar = 112;
// Access position for cancelling an order and for releasing a row's balance.
constexpr int DerechoCancelar = 113;

// Title of the confirmation boxes.
const QString Caja = QStringLiteral("Ord.Compra");
const QString Cancelada = QStringLiteral("Cancelada");
// Status a processed order takes, and the only status from which an order can be cancelled.
const QString NoRecibido = QStringLiteral("No Recibido");

// Appended to the statements of this file; clave() supplies its three binds in the same order.
const QString PorClave = QStringLiteral(" WHERE Cia = ? AND Oficina = ? AND NumOC = ?");

Binds clave(const ClaveOrden& oc) {
    return {oc.Cia, oc.Oficina, oc.NumOC};
}

// What the services read of an order's header.
struct Encabezado {
    bool existe = false;
    bool procesada = false;
    QString estatus;
    QString referencia;
    QString proveedor;
    QString moneda;
    // The value 1 only stands when no header is found; a row that is read sets whatever the column
    // converts to.
    double paridad = 1;
    Money total;
    Money montoCuentas;
    QString obra;
    QString contrato;
    QString tipoObra;
};

// With no row, every field keeps its default and existe stays false; callers check existe first.
Encabezado leeEncabezado(Database& db, const ClaveOrden& oc) {
    Encabezado h;
    QSqlQuery q = db.exec(L("SELECT Procesada, Estatus, Referencia, Proveedor, Moneda, Paridad, Total, MontoCuentas, "
                            "Obra, Contrato, TipoObra FROM KRVOCC") +
                              PorClave,
                          clave(oc));
    if (!q.next()) return h;
    h.existe = true;
    h.procesada = q.value(0).toInt() != 0;
    // Status and currency are trimmed so they compare equal to the constants and literals used
    // here.
    h.estatus = q.value(1).toString().trimmed();
    h.referencia = q.value(2).toString();
    h.proveedor = q.value(3).toString();
    h.moneda = q.value(4).toString().trimmed();
    h.paridad = q.value(5).toDouble();
    h.total = Money::fromVariant(q.value(6));
    h.montoCuentas = Money::fromVariant(q.value(7));
    h.obra = q.value(8).toString();
    h.contrato = q.value(9).toString();
    h.tipoObra = q.value(10).toString();
    return h;
}

// The table name is spliced into the text; the callers here pass only literals.
qint64 cuenta(Database& db, const char* tabla, const ClaveOrden& oc) {
    return db.scalar(L("SELECT COUNT(*) FROM %1").arg(L(tabla)) + PorClave, clave(oc)).toLongLong();
}

void rechaza(AppContext& ctx, const QString& texto) {
    ctx.ui.beep();
    ctx.ui.message(texto);
}

// The total in words in the order's currency, as the totals write it.
QString totalLetra(Money total, const QString& moneda) {
    // Currencies other than these three get an empty text; euros carry no suffix.
    if (moneda == QLatin1String("PESOS")) return ImporteConLetra(total, L("PESOS"), L("M.N."));
    if (moneda == QLatin1String("DOLARES")) return ImporteConLetra(total, L("DOLARES"), L("U.S."));
    if (moneda == QLatin1String("EUROS")) return ImporteConLetra(total, L("EUROS"), QString());
    return QString();
}

// Dates are stored at midnight, with the hour kept in its own column.
QDateTime soloFecha(const QDateTime& t) {
    return QDateTime(t.date(), QTime(0, 0));
}

// Recomputes the committed amounts for the work, contract and work type of the header as the
// caller read it.
bool refrescaComprometido(AppContext& ctx, const ClaveOrden& oc, const Encabezado& h) {
    return CalculaOCMontoComprometido(ctx, oc.Oficina, h.obra, h.contrato, oc.Cia, h.tipoObra);
}

// The distribution equals the total within a cent: the total itself for pesos, its value in pesos
// for dollars; other currencies are not compared.
bool cuadraDistribucion(AppContext& ctx, const Encabezado& h) {
    bool cuadra = true;
    // Dollar example: a total of 100.00 at 17.5 gives 1750.00, which MontoCuentas must match
    // within a cent.
    if (h.moneda == QLatin1String("PESOS"))
        cuadra = h.total.sameWithinCent(h.montoCuentas);
    else if (h.moneda == QLatin1String("DOLARES"))
        cuadra = h.total.times(h.paridad).sameWithinCent(h.montoCuentas);
    if (cuadra) return true;
    rechaza(ctx, L("El Monto de Cuentas de Obra es Diferente al Total de la Orden de Compra. No Factible..."));
    // The extra hint is shown only for dollars, since their distribution is compared in pesos.
    if (h.moneda == QLatin1String("DOLARES"))
        ctx.ui.message(L("El Monto de Cuentas de Obra Tiene que Alimentarse en PESOS. Verificar..."));
    return false;
}

// Received nothing yet: every line's amount with VAT, before withholdings, is pending.
void inicializaFacturacion(AppContext& ctx, const ClaveOrden& oc) {
    const Dialect& d = ctx.db.dialect();
    // Example: 10 units at 50, with a 10% discount, no second discount and 16% VAT, give 500 × 0.9
    // × 1.16 = 522 pending.
    ctx.db.execute(L("UPDATE KRVOCD SET Facturado = 0, Pendiente = %1")
                           .arg(d.amount(L("Cantidad * Costo * (1 - COALESCE(PorcDesc, 0) / 100.0) * "
                                           "(1 - COALESCE(PorcDesc2, 0) / 100.0) * (1 + COALESCE(PorcIva, 0) / 100.0)"))) +
                       PorClave,
                   clave(oc));
}

// Steps of processing once the order is known to be processable, inside the caller's
// transaction: totals, the processed state, the lines' pending amounts and the committed
// amounts. False after the failing step has told the user.
bool aplicaProceso(AppContext& ctx, const ClaveOrden& oc) {
    // Totals are refreshed first and the header is read after that, so TotalLetra spells the new
    // total.
    if (!ActualizaTotalesOC(ctx, oc)) return false;
    const Encabezado h = leeEncabezado(ctx.db, oc);
    const QDateTime ahora = ctx.reloj.ahora();
    // Processing stamps who and when, spells the total, sets No Recibido and the type, and records
    // the change.
    ctx.db.execute(L("UPDATE KRVOCC SET Procesada = 1, ProcesadaCapturo = ?, ProcesadaFecha = ?, ProcesadaHora = ?, "
                     "TotalLetra = ?, Estatus = ?, Tipo = ?, CapturoCambio = ?, UltimoCambio = ?, "
                     "UltimoCambioHora = ?") +
                       PorClave,
                   Binds{ctx.usuario.Usuario, soloFecha(ahora), ahora.time(), totalLetra(h.total, h.moneda), NoRecibido,
                         L("ORD.COMPRA"), ctx.usuario.Usuario, soloFecha(ahora), ahora.time()} +
                       clave(oc));
    try {
        // The savepoint keeps a failing line update to itself; the error is then reported and the
        // caller returns without committing.
        ctx.db.withSavepoint([&] { inicializaFacturacion(ctx, oc); });
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Inicializar Estatus de Facturación"), e);
        return false;
    }
    return refrescaComprometido(ctx, oc, h);
}

// The checks of processing, each refusal told; the header as it stands after rolling the
// distribution up when they pass.
bool revisaProceso(AppContext& ctx, const ClaveOrden& oc, Encabezado* h) {
    *h = leeEncabezado(ctx.db, oc);
    // A missing order or an empty distribution level refuses without a message.
    if (!h->existe) return false;
    for (const char* tabla : {"KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"})
        if (cuenta(ctx.db, tabla, oc) == 0) return false;
    if (h->referencia.trimmed().isEmpty()) {
        rechaza(ctx, L("Falta Alimentar la Referencia de O.C. No Factible..."));
        return false;
    }
    // MontoCuentas is rolled up from the distribution, then the header is read again to see the
    // new value.
    if (!ActualizaMontoCuentasOC(ctx, oc)) return false;
    *h = leeEncabezado(ctx.db, oc);
    // Dollar orders need an exchange rate above 1; a rate of 1, zero or an unset rate fails this
    // check.
    if (h->moneda == QLatin1String("DOLARES") && !(h->paridad > 1)) {
        rechaza(ctx, L("Falta Alimentar el Tipo de Cambio de Factura. No Factible..."));
        return false;
    }
    if (!cuadraDistribucion(ctx, *h)) return false;
    // All three are evaluated, so a repeated reference is told even when the order fails otherwise.
    const bool sinProcesar = !h->procesada;
    const bool conTotal = h->total > Money();
    const bool referencia = ValidaReferenciaOC(ctx, oc);
    if (!(sinProcesar && conTotal && referencia)) {
        rechaza(ctx, L("La Ord.Compra No Está Completa o Ya Está Procesada..."));
        return false;
    }
    return true;
}

// A refresh that fails inside a service tells the user and audits it, but the audit row goes
// with the transaction the service then undoes: the failure is audited once more after that.
// Declared before the service's transaction, so it acts once the transaction is rolled back.
struct AuditaFallo {
    AppContext& ctx;
    QString texto;
    // Set by a service only after a refresh step has failed.
    bool activo = false;
    ~AuditaFallo() {
        if (activo) ctx.RegistraLogUsuario(texto, true);
    }
};

// A line's share of a released amount.
struct Linea {
    int orden = 0;
    QString producto;
    Money pendiente;
    // The line's weight in the split; only positive weights take a share.
    Money peso;
    Money parte;
};

// Splits `monto` over the lines in proportion to their weights, on whole ten-thousandths: every
// line but the last weighted one takes its rounded share, that one the remainder, so the shares
// add up to the amount exactly. Lines of no weight take nothing; with no weight at all the last
// line takes everything.
void reparte(std::vector<Linea>& lineas, Money monto) {
    // With no lines, nothing is assigned.
    if (lineas.empty()) return;
    // 128-bit arithmetic is used because the product of amount units by weight units can exceed 64
    // bits.
    __int128 pesoTotal = 0;
    int ultima = -1;
    for (int i = 0; i < int(lineas.size()); ++i) {
        if (lineas[i].peso > Money()) {
            pesoTotal += lineas[i].peso.units();
            ultima = i;
        }
    }
    // Example: three lines whose weights are all zero or negative, with 50.00 to split: the third
    // line takes the whole 50.00.
    if (ultima < 0) {
        lineas.back().parte = monto;
        return;
    }
    Money repartido;
    for (int i = 0; i < ultima; ++i) {
        if (!(lineas[i].peso > Money())) continue;
        const __int128 n = __int128(monto.units()) * lineas[i].peso.units();
        // Rounds half away from zero. Example: 100.0000 (1,000,000 units) over weights 1, 2 and 3
        // (10000, 20000 and 30000 units, 60000 in total): 166666.67 becomes 166667, 333333.33
        // becomes 333333, and the last line takes 1,000,000 - 500,000 = 500,000.
        const __int128 q = (n >= 0 ? n + pesoTotal / 2 : n - pesoTotal / 2) / pesoTotal;
        lineas[i].parte = Money::fromUnits(std::int64_t(q));
        repartido += lineas[i].parte;
    }
    lineas[ultima].parte = monto - repartido;
}

} // namespace

// True when no other processed, uncancelled order of the same company, office and supplier carries
// the same reference; otherwise the refusal names the lowest such NumOC.
bool ValidaReferenciaOC(AppContext& ctx, const ClaveOrden& oc) {
    try {
        QSqlQuery q = ctx.db.exec(
            L("SELECT B.Cia, B.Oficina, B.NumOC FROM KRVOCC A JOIN KRVOCC B ON B.Cia = A.Cia AND B.Oficina = "
              "A.Oficina AND B.Proveedor = A.Proveedor AND B.Referencia = A.Referencia AND B.NumOC <> A.NumOC "
              "WHERE A.Cia = ? AND A.Oficina = ? AND A.NumOC = ? AND B.Procesada = 1 AND B.Estatus <> 'Cancelada' "
              "ORDER BY B.NumOC"),
            clave(oc));
        if (!q.next()) return true;
        ClaveOrden otra{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        // The result is released before the next statement runs.
        q.finish();
        const QString proveedor =
            ctx.db.scalar(L("SELECT Proveedor FROM KRVOCC") + PorClave, clave(oc)).toString();
        rechaza(ctx, L("La Referencia YA existe para el Proveedor: ") + proveedor + L(" en O.C.: ") + otra.texto());
        return false;
    } catch (const DbError& e) {
        // Unable to tell whether the reference is repeated: the order is not processed.
        reportaErrorBD(ctx, L("Error al Validar Referencia de O.C.: ") + oc.texto(), e);
        return false;
    }
}

// The first pass of checks runs in a transaction that is never committed, and the question comes
// after that transaction closes, so nothing is left open while the user answers.
bool ProcesaOC(AppContext& ctx, const ClaveOrden& oc) {
    if (!VerificaAcceso(ctx.usuario, DerechoProcesar, ctx.ui)) return false;
    try {
        Encabezado h;
        {
            // The checks roll the distribution up; that is kept only together with the processing.
            Transaction t(ctx.db);
            // A refused check returns inside the block, so the roll-up is undone with the
            // transaction.
            if (!revisaProceso(ctx, oc, &h)) return false;
        }
        if (!ctx.ui.confirm(L("¿ Desea Procesar ?"), Caja)) return false;
        AuditaFallo fallo{ctx, L("Error al Procesar Ord.Compra: ") + oc.texto()};
        Transaction t(ctx.db);
        // Checked again in the transaction that processes: another user may have acted meanwhile.
        if (!revisaProceso(ctx, oc, &h)) return false;
        if (!aplicaProceso(ctx, oc)) {
            fallo.activo = true;
            return false;
        }
        // The audit row is written inside the transaction, so it exists only if the processing
        // commits.
        ctx.RegistraLogUsuario(L("Procesó OC: ") + oc.texto(), false);
        t.commit();
        ctx.avisos.anuncia({L("KRVOCC"), L("KRVOCD")});
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Procesar Ord.Compra: ") + oc.texto(), e);
        return false;
    }
}

// Each order gets its own transaction: one that fails is skipped and the rest go on. Unlike
// ProcesaOC, no reference check, no MontoCuentas roll-up and no first check pass are made here; an
// order goes through on its header as it stands.
bool ProcesaOCPendientes(AppContext& ctx, const std::vector<ClaveOrden>& ordenes, int* procesadas) {
    // Reset first, so a refusal leaves a count of 0.
    if (procesadas) *procesadas = 0;
    if (!VerificaAcceso(ctx.usuario, DerechoProcesar, ctx.ui)) return false;
    // An empty list refuses without a message.
    if (ordenes.empty()) return false;
    if (!ctx.ui.confirm(L("¿ Desea Procesar Todas las Ordenes de Compra Pendientes ?"), Caja)) return false;
    ctx.ui.progressStart(L("Procesar Ordenes de Compras Pendientes"), int(ordenes.size()));
    int hechas = 0;
    for (int i = 0; i < int(ordenes.size()); ++i) {
        const ClaveOrden& oc = ordenes[i];
        // A false return from progress stops the loop; the orders done so far stay committed.
        if (!ctx.ui.progress(i, oc.texto())) break;
        try {
            AuditaFallo fallo{ctx, L("Error al Procesar Ord.Compra: ") + oc.texto()};
            Transaction t(ctx.db);
            const Encabezado h = leeEncabezado(ctx.db, oc);
            if (!h.existe) {
                rechaza(ctx, L("No Existe Ord.Compra: ") + oc.texto());
                // Continuing inside the try leaves the transaction uncommitted.
                continue;
            }
            // cuadraDistribucion tells its own refusal, so the loop just moves on.
            if (!cuadraDistribucion(ctx, h)) continue;
            if (h.procesada || !(h.total > Money())) {
                rechaza(ctx, L("La Ord.Compra No Está Completa o Ya Está Procesada..."));
                continue;
            }
            if (!aplicaProceso(ctx, oc)) {
                fallo.activo = true;
                continue;
            }
            t.commit();
            ++hechas;
        } catch (const Abort&) {
        } catch (const DbError& e) {
            reportaErrorBD(ctx, L("Error al Procesar Ord.Compra: ") + oc.texto(), e);
        }
    }
    // Progress is completed and closed whether the loop ran to the end or was stopped.
    ctx.ui.progress(int(ordenes.size()), QString());
    ctx.ui.progressEnd();
    if (hechas > 0) ctx.avisos.anuncia({L("KRVOCC"), L("KRVOCD")});
    ctx.ui.message(L("Proceso Terminado"));
    if (procesadas) *procesadas = hechas;
    // True once the loop has run, even if no order was processed; *procesadas tells how many were.
    return true;
}

bool CancelaOC(AppContext& ctx, const ClaveOrden& oc, const QString& motivo) {
    if (!VerificaAcceso(ctx.usuario, DerechoCancelar, ctx.ui)) return false;
    try {
        Encabezado h = leeEncabezado(ctx.db, oc);
        if (!h.existe) return false;
        // Only a processed order still in No Recibido can be cancelled.
        if (!h.procesada || h.estatus != NoRecibido) {
            rechaza(ctx, L("No Factible Cancelar Ord.Compra..."));
            return false;
        }
        // The reason must exist in KRVMotivoC.
        if (ctx.db.scalar(L("SELECT COUNT(*) FROM KRVMotivoC WHERE Motivo = ?"), {motivo}).toLongLong() == 0) {
            rechaza(ctx, L("No Existe el Motivo de Cancelación: ") + motivo);
            return false;
        }
        // Confirmation comes before the transaction, as in the other services.
        if (!ctx.ui.confirm(L("¿ Desea Cancelar la Ord.Compra ?"), Caja)) return false;
        AuditaFallo fallo{ctx, L("Error al Cancelar Ord.Compra: ") + oc.texto()};
        Transaction t(ctx.db);
        // The header is read again inside the transaction, since the order may have changed while
        // the user answered.
        h = leeEncabezado(ctx.db, oc);
        if (!h.existe || !h.procesada || h.estatus != NoRecibido) {
            rechaza(ctx, L("No Factible Cancelar Ord.Compra..."));
            return false;
        }
        const QDateTime ahora = ctx.reloj.ahora();
        // A cancelled order counts for nothing: neither its amounts, its withholdings nor what its
        // lines still had pending.
        ctx.db.execute(L("UPDATE KRVOCC SET Estatus = ?, CancelacionFecha = ?, CancelacionCapturo = ?, "
                         "CancelacionMotivo = ?, SubTotal = 0, Iva = 0, Total = 0, RetencionIVA = 0, "
                         "RetencionISR = 0, TotalLetra = ?, CapturoCambio = ?, UltimoCambio = ?, UltimoCambioHora = ?") +
                           PorClave,
                       Binds{Cancelada, soloFecha(ahora), ctx.usuario.Usuario, motivo, totalLetra(Money(), h.moneda),
                             ctx.usuario.Usuario, soloFecha(ahora), ahora.time()} +
                           clave(oc));
        ctx.db.execute(L("UPDATE KRVOCD SET Pendiente = 0") + PorClave, clave(oc));
        // Committed amounts are recomputed only after the header and lines are zeroed, so the
        // refresh reads them as they now stand.
        if (!refrescaComprometido(ctx, oc, h)) {
            fallo.activo = true;
            return false;
        }
        ctx.RegistraLogUsuario(L("Cancelación OC: ") + oc.texto(), false);
        t.commit();
        ctx.avisos.anuncia({L("KRVOCC"), L("KRVOCD")});
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Cancelar Ord.Compra: ") + oc.texto(), e);
        return false;
    }
}

// Moves a row's open balance into MontoCancelado or MontoAhorrado, then spreads the same amount
// over the order's lines and refreshes totals and committed amounts, all in one transaction.
bool LiberaSaldoOC(AppContext& ctx, const ClaveOrden& oc, const RenglonCuentaOC& r, LiberaSaldo como) {
    // The mode picks the messages, the audit texts and the column written throughout.
    const bool cancela = como == LiberaSaldo::Cancelar;
    const QString error = cancela ? L("Error al Cancelar Partida Pendiente") : L("Error al Ahorrar Partida Pendiente");
    if (!VerificaAcceso(ctx.usuario, DerechoCancelar, ctx.ui)) return false;
    const QString porRenglon = L(" AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ? AND Num = ?");
    const Binds renglon = clave(oc) + Binds{r.Cuenta, r.SubCuenta, r.SubSubCuenta, r.Num};
    struct Renglon {
        bool existe = false;
        Money monto, ejercido, cancelado, ahorrado;
        // Example: an amount of 1000 with 600 exercised and nothing cancelled or saved leaves 400
        // to release.
        Money saldo() const { return monto - ejercido - cancelado - ahorrado; }
    };
    const auto leeRenglon = [&] {
        Renglon x;
        QSqlQuery q = ctx.db.exec(L("SELECT Monto, Ejercido, MontoCancelado, MontoAhorrado FROM KRVOCSubSubCuenta") +
                                      PorClave + porRenglon,
                                  renglon);
        if (!q.next()) return x;
        x.existe = true;
        x.monto = Money::fromVariant(q.value(0));
        x.ejercido = Money::fromVariant(q.value(1));
        x.cancelado = Money::fromVariant(q.value(2));
        x.ahorrado = Money::fromVariant(q.value(3));
        return x;
    };
    // Refusals, in order; false after telling which.
    const auto revisa = [&](const Encabezado& h, const Renglon& x) {
        if (!h.procesada) {
            rechaza(ctx, L("La Ord.Compra NO Está Procesada. No Factible..."));
            return false;
        }
        if (h.estatus == Cancelada) {
            rechaza(ctx, L("La Ord.Compra Está Cancelada. No Factible..."));
            return false;
        }
        if (!x.existe) {
            rechaza(ctx, L("No Existe la SubSub-Cuenta: ") + r.codigos() + L("-") + QString::number(r.Num) +
                             L(" en O.C.: ") + oc.texto());
            return false;
        }
        // A row released before says so, rather than only that nothing of it is open any more.
        if (x.cancelado > Money()) {
            rechaza(ctx, L("La SubSub-Cta. ya fué Cancelada Anteriormente. No Factible..."));
            return false;
        }
        if (x.ahorrado > Money()) {
            rechaza(ctx, L("La SubSub-Cta. ya fué Ahorrada Anteriormente. No Factible..."));
            return false;
        }
        if (x.ejercido + x.cancelado + x.ahorrado >= x.monto) {
            rechaza(ctx, L("La SubSub-Cta. ya está Ejercida. No Factible..."));
            return false;
        }
        return true;
    };
    try {
        Encabezado h = leeEncabezado(ctx.db, oc);
        // No header or no lines: false without a message.
        if (!h.existe || cuenta(ctx.db, "KRVOCD", oc) == 0) return false;
        Renglon x = leeRenglon();
        if (!revisa(h, x)) return false;
        // The question shows the balance to two decimals, as read before the transaction.
        const QString pregunta = (cancela ? L("¿ Desea Cancelar Saldo Pendiente: ") : L("¿ Desea Ahorrar Saldo Pendiente: ")) +
                                 x.saldo().toString(2) +
                                 L(" de SubSubCuenta seleccionada y Liberar Comprometido de Obra ?");
        if (!ctx.ui.confirm(pregunta, Caja)) return false;
        AuditaFallo fallo{ctx, error + L(": ") + oc.texto()};
        Transaction t(ctx.db);
        h = leeEncabezado(ctx.db, oc);
        // Header and row are read and checked again inside the transaction.
        x = leeRenglon();
        if (!revisa(h, x)) return false;
        const Money saldo = x.saldo();
        if (!(saldo > Money())) {
            rechaza(ctx, cancela ? L("No Factible Cancelar Partida...SaldoPendiente deber ser >0")
                                 : L("No Factible Ahorrar Partida...SaldoPendiente deber ser >0"));
            return false;
        }
        const QString traza = (cancela ? L("Canceló Saldo Pendiente de SubSubCuenta:")
                                       : L("Ahorró Saldo Pendiente de SubSubCuenta:")) +
                              r.codigos() + L(" en O.C.: ") + QString::number(oc.NumOC);
        // The trace and the audit are written before the update, in the same transaction.
        ctx.rastreo.EscribeRastreo(traza);
        ctx.RegistraLogUsuario(traza, false);

        const QDateTime ahora = ctx.reloj.ahora();
        // The column is set, not added to: the checks above refuse any row already cancelled or
        // saved.
        ctx.db.execute(L(cancela ? "UPDATE KRVOCSubSubCuenta SET MontoCancelado = ?, CanceladoCapturo = ?, "
                                   "CanceladoFecha = ?, CapturoCambio = ?, UltimoCambio = ?, UltimoCambioHora = ?"
                                 : "UPDATE KRVOCSubSubCuenta SET MontoAhorrado = ?, AhorradoCapturo = ?, "
                                   "AhorradoFecha = ?, CapturoCambio = ?, UltimoCambio = ?, UltimoCambioHora = ?") +
                           PorClave + porRenglon,
                       Binds{saldo.toSqlText(), ctx.usuario.Usuario, soloFecha(ahora), ctx.usuario.Usuario,
                             soloFecha(ahora), ahora.time()} +
                           renglon);
        // MontoCuentas is rolled up again before the lines are touched.
        if (!ActualizaMontoCuentasOC(ctx, oc)) {
            fallo.activo = true;
            return false;
        }

        // Each line takes its own share of the released amount, in the order's currency, in
        // proportion to what it still had pending; the lines' shares add up to the release.
        std::vector<Linea> lineas;
        {
            QSqlQuery q = ctx.db.exec(L("SELECT Orden, Producto, Pendiente, Cantidad * Costo * (1 - COALESCE(PorcDesc, "
                                        "0) / 100.0) * (1 - COALESCE(PorcDesc2, 0) / 100.0) * (1 + COALESCE(PorcIva, "
                                        "0) / 100.0) FROM KRVOCD") +
                                          PorClave + L(" ORDER BY Orden"),
                                      clave(oc));
            while (q.next()) {
                Linea l;
                l.orden = q.value(0).toInt();
                l.producto = q.value(1).toString();
                l.pendiente = Money::fromVariant(q.value(2));
                // The pending amount is the first choice of weight.
                l.peso = l.pendiente;
                lineas.push_back(l);
            }
        }
        bool conPendiente = false;
        for (const Linea& l : lineas) conPendiente = conPendiente || l.pendiente > Money();
        if (!conPendiente) {
            // Nothing pending on the lines: by their amounts.
            QSqlQuery q = ctx.db.exec(L("SELECT Cantidad * Costo * (1 - COALESCE(PorcDesc, 0) / 100.0) * (1 - "
                                        "COALESCE(PorcDesc2, 0) / 100.0) * (1 + COALESCE(PorcIva, 0) / 100.0) FROM "
                                        "KRVOCD") +
                                          PorClave + L(" ORDER BY Orden"),
                                      clave(oc));
            // Weights are matched to lines by position, both queries being ordered by Orden; lines
            // past the end of the result keep their pending weight.
            for (Linea& l : lineas)
                if (q.next()) l.peso = Money::fromDouble(q.value(0).toDouble());
        }
        // The balance is in pesos; for other currencies it is divided by the exchange rate.
        // Example: 1750.00 at 17.5 releases 100.00 over the lines. With no positive rate, the
        // pesos amount is used as it is.
        const Money liberado = h.moneda == QLatin1String("PESOS") || !(h.paridad > 0)
                                   ? saldo
                                   : Money::fromDouble(saldo.toDouble() / h.paridad);
        reparte(lineas, liberado);
        const QString columna = cancela ? L("Cancelado") : L("Ahorrado");
        const Dialect& d = ctx.db.dialect();
        for (const Linea& l : lineas) {
            // Lines with no share are left untouched and get no audit row.
            if (l.parte.isZero()) continue;
            Money pendiente = l.pendiente - l.parte;
            // Pending never goes below zero, even when the share exceeds it, as can happen with
            // weights taken from the line amounts.
            if (pendiente < Money()) pendiente = Money();
            // The share is added to Cancelado or Ahorrado, and Pendiente is set to what remains.
            ctx.db.execute(L("UPDATE KRVOCD SET %1 = %2, Pendiente = ?")
                                   .arg(columna, d.amount(L("COALESCE(%1, 0) + ?").arg(columna))) +
                               PorClave + L(" AND Orden = ?"),
                           Binds{l.parte.toSqlText(), pendiente.toSqlText()} + clave(oc) + Binds{l.orden});
            const QString linea = (cancela ? L("Canceló Partida Pendiente de Producto:")
                                           : L("Ahorró Partida Pendiente de Producto:")) +
                                  l.producto + L(" en O.C.: ") + QString::number(oc.NumOC);
            ctx.rastreo.EscribeRastreo(linea);
            ctx.RegistraLogUsuario(linea, false);
        }
        // Totals are refreshed from the updated lines before the committed amounts are.
        if (!ActualizaTotalesOC(ctx, oc) || !refrescaComprometido(ctx, oc, h)) {
            fallo.activo = true;
            return false;
        }
        t.commit();
        ctx.avisos.anuncia({L("KRVOCC"), L("KRVOCD"), L("KRVOCSubSubCuenta")});
        ctx.ui.message(cancela ? L("Cancelación Terminada Exitosamente") : L("Ahorro Terminado Exitosamente"));
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, error, e);
        return false;
    }
}

// No access position is checked. Only an order in NP or Cancelada can be deleted, and the delete
// runs through a Dataset on KRVOCC rather than a bare statement.
bool BorraOC(AppContext& ctx, const ClaveOrden& oc) {
    try {
        Dataset ordenes(ctx, L("KRVOCC"));
        ordenes.open(L("Cia = ? AND Oficina = ? AND NumOC = ?"), clave(oc));
        // No row for the key: false without a message.
        if (ordenes.recNo() < 0) return false;
        const QString estatus = ordenes.text(L("Estatus")).trimmed();
        if (estatus != QLatin1String("NP") && estatus != Cancelada) {
            rechaza(ctx, L("No Factible Borrar Ord.Compra. Primero Cancele..."));
            return false;
        }
        if (!ctx.ui.confirm(L("¿ Desea Borrar Ord.Compra ?"), Caja)) return false;
        Transaction t(ctx.db);
        ordenes.remove();
        // The commit follows remove(), so anything removed along with the order is kept or undone
        // together with it.
        t.commit();
        ctx.avisos.anuncia({L("KRVOCC")});
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Borrar Ord.Compra: ") + oc.texto(), e);
        return false;
    }
}

} // namespace krv3
