/*
 * Processes and cancels receptions. Processing checks access, recomputes the totals and checks the
 * header inside a transaction that is thrown away, asks the budget authorizations outside any
 * transaction, checks that the reception can be processed, and gets the cash data or the credit
 * confirmation. A second transaction then repeats the checks, sets the processed flag with a
 * guarded update, and moves the supplier's balance with a payment (paid for cash, scheduled for
 * credit). It then records the products' last costs, adds the received amounts to the order lines,
 * and refreshes the work and contract roll-ups. Cancellation undoes this with a guarded status
 * update, a negative balance movement, the cancellation of pending payments, and a subtraction
 * from the order lines. Failures inside are thrown as Abort, and AuditaFallo writes the error
 * audit row again after the rollback.
 */
#include "core/receptions/ProcesosRecepcion.h"

#include "core/catalogs/ProductoRules.h"
#include "core/catalogs/ProveedorRules.h"
#include "core/common/Money.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/TotalesOrden.h"
#include "core/payments/PagoRules.h"
#include "core/payments/PagosRecepcion.h"
#include "core/receptions/PresupuestoRecepcion.h"
#include "core/receptions/TotalesRecepcion.h"

#include <QDateTime>
#include <QSqlQuery>

#include <vector>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The access positions checked before processing for cash, before processing on credit, and before
// cancelling.
constexpr int DerechoContado = 122;
constexpr int DerechoCredito = 139;
constexpr int DerechoCancelar = 123;

const QString Caja = QStringLiteral("Recepción");
// The status set on processing; cancellation is only allowed while a reception still has it.
const QString NoPagada = QStringLiteral("No Pagada");
const QString Cancelada = QStringLiteral("Cancelada");
// Starts with a space and WHERE so it can be appended right after a table name; it is bound with
// clave() in the same order.
const QString PorClave = QStringLiteral(" WHERE Cia = ? AND Oficina = ? AND NumRec = ?");

Binds clave(const ClaveRecepcion& r) {
    return {r.Cia, r.Oficina, r.NumRec};
}

// A refusal is shown as a plain message with a beep, and no audit row is written.
void rechaza(AppContext& ctx, const QString& texto) {
    ctx.ui.beep();
    ctx.ui.message(texto);
}

// What the operations read of a reception's header.
struct Cabecera {
    // False when no header row exists; all other fields then keep their defaults.
    bool existe = false;
    bool procesada = false;
    QString estatus;
    QString factura;
    QString proveedor;
    QString moneda;
    double paridad = 0;
    Money total;
    Money montoCuentas;
    int numOC = 0;
    int plazo = 0;
    QDate fecha;
    QString liga;
    QString contrato;
    QString area;
};

Cabecera leeCabecera(Database& db, const ClaveRecepcion& rec) {
    Cabecera h;
    QSqlQuery q = db.exec(L("SELECT Procesada, Estatus, Factura, Proveedor, Moneda, Paridad, Total, MontoCuentas, "
                            "NumOC, Plazo, Fecha, Liga, Contrato, Area FROM KRVRecC") +
                              PorClave,
                          clave(rec));
    if (!q.next()) return h;
    h.existe = true;
    // Any nonzero Procesada counts as processed.
    h.procesada = q.value(0).toInt() != 0;
    h.estatus = q.value(1).toString().trimmed();
    h.factura = q.value(2).toString().trimmed();
    h.proveedor = q.value(3).toString().trimmed();
    h.moneda = q.value(4).toString().trimmed();
    h.paridad = q.value(5).toDouble();
    h.total = Money::fromVariant(q.value(6));
    h.montoCuentas = Money::fromVariant(q.value(7));
    h.numOC = q.value(8).toInt();
    h.plazo = q.value(9).toInt();
    h.fecha = q.value(10).toDate();
    h.liga = q.value(11).toString().trimmed();
    h.contrato = q.value(12).toString().trimmed();
    h.area = q.value(13).toString().trimmed();
    return h;
}

bool esPesos(const Cabecera& h) {
    return h.moneda == QLatin1String("PESOS");
}

// One complete branch of the distribution: a sub-sub-account with its sub-account, account and
// work rows above it.
bool ramaCompleta(Database& db, const ClaveRecepcion& rec) {
    const qint64 n =
        db.scalar(L("SELECT COUNT(*) FROM KRVRecSubSubCuenta s "
                    "JOIN KRVRecSubCuenta sc ON sc.Cia = s.Cia AND sc.Oficina = s.Oficina AND sc.NumRec = s.NumRec "
                    "AND sc.Obra = s.Obra AND sc.Cuenta = s.Cuenta AND sc.SubCuenta = s.SubCuenta "
                    "JOIN KRVRecCuenta c ON c.Cia = s.Cia AND c.Oficina = s.Oficina AND c.NumRec = s.NumRec "
                    "AND c.Obra = s.Obra AND c.Cuenta = s.Cuenta "
                    "JOIN KRVRecObra o ON o.Cia = s.Cia AND o.Oficina = s.Oficina AND o.NumRec = s.NumRec "
                    "AND o.Obra = s.Obra "
                    "WHERE s.Cia = ? AND s.Oficina = ? AND s.NumRec = ?"),
                  clave(rec))
            .toLongLong();
    return n > 0;
}

// The checks on the header and its distribution, each refusal told (a missing distribution
// silently). The totals and the distribution are recomputed from the lines first, so the total
// compared is the one the lines give now. On success *h is the header as recomputed.
bool revisaCabecera(AppContext& ctx, const ClaveRecepcion& rec, Cabecera* h) {
    *h = leeCabecera(ctx.db, rec);
    // A missing header or distribution refuses with no message, as the comment above says.
    if (!h->existe || !ramaCompleta(ctx.db, rec)) return false;
    if (h->factura.isEmpty()) {
        rechaza(ctx, L("Falta Alimentar el Número de Factura del Proveedor. No Factible..."));
        return false;
    }
    // The supplier key is looked up within the reception's own office only.
    if (ctx.db.scalar(L("SELECT COUNT(*) FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"), {rec.Oficina, h->proveedor})
            .toLongLong() == 0) {
        rechaza(ctx, L("La Clave del Proveedor No Existe..."));
        return false;
    }
    // A processed header is compared as stored. An unprocessed one gets its totals and then its
    // account distribution recomputed, and is read again so that h has the new Total and
    // MontoCuentas.
    if (!h->procesada) {
        if (!CalculaTotalRecC(ctx, rec)) return false;
        if (!ActualizaCuentasRecepcion(ctx, rec)) return false;
        *h = leeCabecera(ctx.db, rec);
    }
    // Every currency but pesos needs its rate and is distributed in pesos at that rate.
    if (!esPesos(*h) && !(h->paridad > 1)) {
        // A rate of 1 or less, including an empty rate that reads as 0, is refused for any
        // currency but pesos.
        rechaza(ctx, L("Falta Alimentar el Tipo de Cambio de Factura. No Factible..."));
        return false;
    }
    // Worked example: a total of 1000.00 in another currency at a rate of 17.5 gives a base of
    // 17500.00, which must match MontoCuentas to within one cent.
    const Money base = esPesos(*h) ? h->total : h->total.times(h->paridad);
    if (!base.sameWithinCent(h->montoCuentas)) {
        rechaza(ctx, L("El Monto de Cuentas de Obra es Diferente al Total de la Recepción. No Factible..."));
        // The second hint is shown only for a reception that is not in pesos.
        if (!esPesos(*h)) ctx.ui.message(L("El Monto de Cuentas de Obra Tiene que Alimentarse en PESOS. Verificar..."));
        return false;
    }
    return true;
}

// A reception with no order passes. An order that is not found reads as an empty status, which is
// not "Cancelada", so it also passes.
bool ValidaOCNoCancelada(AppContext& ctx, const ClaveRecepcion& rec, const Cabecera& h) {
    if (h.numOC <= 0) return true;
    const QString estatus =
        ctx.db.scalar(L("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                      {rec.Cia, rec.Oficina, h.numOC})
            .toString()
            .trimmed();
    if (estatus != Cancelada) return true;
    rechaza(ctx, L("La Ord.Compra está Cancelada..."));
    return false;
}

// Whether the (re)computed header may be processed: not processed yet, a total, the
// distribution complete for the budget checks, the invoice unique and the order not cancelled.
// The invoice is always checked, so a repeated one is told even when the reception fails
// otherwise.
bool revisaProcesable(AppContext& ctx, const ClaveRecepcion& rec, const Cabecera& h, bool completa) {
    const bool sinProcesar = !h.procesada;
    // The total must be strictly positive; a zero total is refused.
    const bool conTotal = h.total > Money();
    const bool facturaUnica = ValidaFacturaUnica(ctx, rec);
    if (!(sinProcesar && conTotal && completa && facturaUnica)) {
        rechaza(ctx, L("La Recepción No Está Completa o Ya Está Procesada..."));
        return false;
    }
    // The order is checked only once every other condition has passed, so a cancelled order is
    // told only then.
    return ValidaOCNoCancelada(ctx, rec, h);
}

// Built once and reused. Its order is the order offered to the user; contains() below compares
// exactly and is case-sensitive.
const QStringList& formasPago() {
    static const QStringList f = {L("Transferencia"), L("Cheque"),   L("Efectivo"), L("Tarjeta"),
                                  L("Cargo Automático"), L("Depósito"), L("Ajustes"),  L("Dólares")};
    return f;
}

// Bank and reference are kept only for the forms that have them.
bool llevaBanco(const QString& forma) {
    // "Dólares" goes through L() because of its accent; plain Latin-1 would not match the UTF-8
    // text.
    return forma != QLatin1String("Efectivo") && forma != L("Dólares");
}

bool revisaContado(AppContext& ctx, const DatosContado& d) {
    // The form must be one of the listed forms exactly; a blank or unknown form is refused.
    if (d.formaPago.trimmed().isEmpty() || !formasPago().contains(d.formaPago)) {
        rechaza(ctx, L("Es Necesario Especificar Forma de Pago..."));
        return false;
    }
    // The 25-character limit applies only when the reference is kept, that is, for the forms with
    // a bank.
    if (llevaBanco(d.formaPago) && d.referencia.size() > 25) {
        rechaza(ctx, L("La Referencia Admite Hasta 25 Caracteres..."));
        return false;
    }
    return true;
}

// The reception number is padded to six digits, so 42 becomes "000042". The concept is the given
// prefix followed by the reception's key text.
MovimientoSaldo movimientoRecepcion(const ClaveRecepcion& rec, const Cabecera& h, Money monto,
                                    const QString& concepto) {
    MovimientoSaldo m;
    m.tipo = L("RECEPCION");
    m.cia = rec.Cia;
    m.factura = h.factura;
    m.recepcion = QString::number(rec.NumRec).rightJustified(6, QLatin1Char('0'));
    m.tipoCambio = h.paridad;
    m.moneda = h.moneda;
    m.monto = monto;
    m.concepto = concepto + rec.texto();
    m.proveedor = h.proveedor;
    m.oficina = rec.Oficina;
    return m;
}

// The paid payment of a cash reception, through the payment rules. Its number; throws on a
// failure (told).
int pagoContado(AppContext& ctx, const ClaveRecepcion& rec, const Cabecera& h, const DatosContado& d) {
    Dataset ds(ctx, L("KRVRecPago"));
    // The filter "1 = 0" opens the table with no rows, which gives an empty dataset with the
    // table's columns to append the one new payment to.
    ds.open(L("1 = 0"));
    ds.append();
    ds.setValue(L("Cia"), rec.Cia);
    ds.setValue(L("Oficina"), rec.Oficina);
    ds.setValue(L("NumRec"), rec.NumRec);
    ValoresDeRecepcion(ctx.db, ds);
    ds.setMoney(L("Monto"), h.total);
    ds.setValue(L("FormaPago"), d.formaPago);
    ds.setValue(L("Fecha"), h.fecha);
    ds.setValue(L("Estatus"), L("Pagado"));
    // For cash and "Dólares" the bank and reference are stored empty, even when they were typed.
    ds.setValue(L("Banco"), llevaBanco(d.formaPago) ? d.banco : QString());
    ds.setValue(L("Referencia"), llevaBanco(d.formaPago) ? d.referencia : QString());
    ds.post();
    // The payment number is read after post(). The post counts as failed unless the dataset is
    // back in Browse with a positive number.
    const int numero = int(ds.integer(L("Pago")));
    if (ds.state() != Dataset::State::Browse || numero <= 0) {
        ctx.ui.message(L("Error al Registrar Pago"));
        throw Abort();
    }
    return numero;
}

// One reception line as the orders and product costs need it; cost and discounts are kept as
// stored, in the reception's currency.
struct LineaRec {
    int orden = 0;
    QString producto;
    int numOC = 0;
    Money costo;
    double porcDesc = 0;
    double porcDesc2 = 0;
    Money importe; // with VAT, before withholdings: what the order line counts as received
};

std::vector<LineaRec> leeLineas(Database& db, const ClaveRecepcion& rec) {
    std::vector<LineaRec> out;
    QSqlQuery q = db.exec(L("SELECT Orden, Producto, NumOC, Cantidad, Costo, PorcDesc, PorcDesc2, PorcIva, "
                            "RetencionIvaPorc, RetencionISRPorc, RetencionFG, AmortizadoFG FROM KRVRecD") +
                              PorClave + L(" ORDER BY Orden"),
                          clave(rec));
    while (q.next()) {
        LineaRec l;
        l.orden = q.value(0).toInt();
        l.producto = q.value(1).toString().trimmed();
        l.numOC = q.value(2).toInt();
        DatosLineaRec d;
        d.cantidad = q.value(3).toDouble();
        d.costo = Money::fromVariant(q.value(4));
        d.porcDesc = q.value(5).toDouble();
        d.porcDesc2 = q.value(6).toDouble();
        d.porcIva = q.value(7).toDouble();
        d.retencionIvaPorc = q.value(8).toDouble();
        d.retencionISRPorc = q.value(9).toDouble();
        d.retencionFG = Money::fromVariant(q.value(10));
        d.amortizadoFG = Money::fromVariant(q.value(11));
        // The line's amounts come from CalculaLineaRec on the stored quantity, cost, percentages
        // and withholdings; only the subtotal plus VAT is kept as importe.
        const CalculoLineaRec c = CalculaLineaRec(d);
        l.costo = d.costo;
        l.porcDesc = d.porcDesc;
        l.porcDesc2 = d.porcDesc2;
        l.importe = c.subTotal1 + c.totalIva;
        out.push_back(l);
    }
    return out;
}

// The order line a reception line belongs to: the line of the same number when it is of the same
// product (a reception taken from its order keeps the numbering), else the first line of the
// product. The same line on processing and on cancellation. 0 when the order has no such line.
int lineaDeOrden(Database& db, const ClaveOrden& oc, const LineaRec& l) {
    int primera = 0;
    QSqlQuery q = db.exec(L("SELECT Orden FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Producto = ? "
                            "ORDER BY Orden"),
                          {oc.Cia, oc.Oficina, oc.NumOC, l.producto});
    while (q.next()) {
        const int orden = q.value(0).toInt();
        if (orden == l.orden) return orden;
        if (primera == 0) primera = orden;
    }
    return primera;
}

// The received amounts of the order lines, +1 on processing, -1 on cancellation, and the
// orders' totals and status. Throws on a failure (told).
void afectaOrdenes(AppContext& ctx, const ClaveRecepcion& rec, const std::vector<LineaRec>& lineas, int signo) {
    const Dialect& d = ctx.db.dialect();
    // The order line's full amount with both discounts and VAT, written for the engine. For
    // example, 10 units at 100 with a 10 % discount and 16 % VAT come to 10 × 100 × 0.9 × 1.16 =
    // 1044, so a Facturado of 500 leaves a Pendiente of 544.
    const QString importe = d.amount(L("Cantidad * Costo * (1 - COALESCE(PorcDesc, 0) / 100.0) * "
                                       "(1 - COALESCE(PorcDesc2, 0) / 100.0) * (1 + COALESCE(PorcIva, 0) / 100.0)"));
    std::vector<ClaveOrden> ordenes;
    for (const LineaRec& l : lineas) {
        // Lines taken without an order affect no order.
        if (l.numOC <= 0) continue;
        const ClaveOrden oc{rec.Cia, rec.Oficina, l.numOC};
        const QVariant estatus =
            ctx.db.scalar(L("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                          {oc.Cia, oc.Oficina, oc.NumOC});
        // A null status means the order was not found; such lines and lines of cancelled orders
        // are skipped without a message.
        if (estatus.isNull() || estatus.toString().trimmed() == Cancelada) continue;
        const int orden = lineaDeOrden(ctx.db, oc, l);
        if (orden == 0) continue;
        const Money delta = signo > 0 ? l.importe : -l.importe;
        try {
            // Facturado is changed first, because the Pendiente update below reads the new
            // Facturado.
            ctx.db.execute(L("UPDATE KRVOCD SET Facturado = COALESCE(Facturado, 0) + ? "
                             "WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Orden = ?"),
                           {delta.toSqlText(), oc.Cia, oc.Oficina, oc.NumOC, orden});
            ctx.db.execute(L("UPDATE KRVOCD SET Pendiente = %1 - Facturado "
                             "WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Orden = ?")
                               .arg(importe),
                           {oc.Cia, oc.Oficina, oc.NumOC, orden});
        } catch (const DbError& e) {
            ctx.rastreo.EscribeRastreo(L("Error al Actualizar Estatus de Recibidos en Ord.Compra. Recepción: ") + rec.texto());
            reportaErrorBD(ctx, L("Error al Actualizar Estatus de Recibidos en Ord.Compra"), e);
            throw Abort();
        }
        // Orders are told apart by NumOC alone, since Cia and Oficina always come from the
        // reception.
        bool vista = false;
        for (const ClaveOrden& o : ordenes)
            vista = vista || o.NumOC == oc.NumOC;
        if (!vista) ordenes.push_back(oc);
    }
    // The totals and status are recalculated once per order, after all of its lines are changed.
    for (const ClaveOrden& oc : ordenes)
        if (!ActualizaTotalesOC(ctx, oc)) throw Abort();
}

// The last costs of the received products, dated today. Throws on a failure (told).
void entradaProductos(AppContext& ctx, const ClaveRecepcion& rec, const Cabecera& h,
                      const std::vector<LineaRec>& lineas) {
    // The movement is dated with the clock's current date, not with the reception's date.
    const QDate hoy = ctx.reloj.ahora().date();
    for (const LineaRec& l : lineas) {
        MovimientoProducto m;
        m.tipo = L("ENTRADA");
        m.codigo = l.producto;
        // For another currency the peso cost is converted at the reception's rate and the original
        // cost is kept as the dollar cost; for example, 10 at 17.5 gives 175 and 10. For pesos the
        // dollar cost is 0.
        m.costoUnitario = esPesos(h) ? l.costo.toDouble() : l.costo.times(h.paridad).toDouble();
        m.costoUnitarioDolares = esPesos(h) ? 0 : l.costo.toDouble();
        m.porcDesc = l.porcDesc;
        m.porcDesc2 = l.porcDesc2;
        m.fecha = hoy;
        if (!RegistraMovimientoProducto(ctx, m)) {
            ctx.ui.message(L("Error al Afectar Entrada de Recepción: ") + rec.texto() + L(" para Producto: ") +
                           l.producto);
            throw Abort();
        }
    }
}

// The exercised amounts of the order and, for each work of the reception, its committed,
// payable and exercised amounts and the contract's. Throws on a failure (told).
void refresca(AppContext& ctx, const ClaveRecepcion& rec, const Cabecera& h) {
    // The order's exercised amount is recalculated only when the header names an order.
    if (h.numOC > 0 && !CalculaOCMontoEjercido(ctx, ClaveOrden{rec.Cia, rec.Oficina, h.numOC})) throw Abort();
    const QStringList obras =
        ctx.db.column(L("SELECT Obra FROM KRVRecObra") + PorClave + L(" ORDER BY Obra"), clave(rec));
    // The committed, payable and exercised amounts are recalculated for each work of the
    // reception, with the header's contract and area.
    for (const QString& obra : obras) {
        if (!CalculaOCMontoComprometido(ctx, rec.Oficina, obra, h.contrato, rec.Cia, h.area)) throw Abort();
        if (!CalculaRecMontoPorPagar(ctx, rec.Oficina, obra)) throw Abort();
        if (!CalculaRecMontoEjercido(ctx, rec.Oficina, obra, rec.Cia, h.contrato)) throw Abort();
        if (h.liga == QLatin1String("CONTRATO")) {
            const ClaveContrato c{rec.Cia, rec.Oficina, h.contrato};
            if (!ActualizaRetencionesContrato(ctx, c)) throw Abort();
            // Contract totals are recalculated only for the CONSTRUCCION area and only when the
            // contract exists; the retentions are recalculated for every contract reception.
            if (h.area == QLatin1String("CONSTRUCCION") &&
                ctx.db.scalar(L("SELECT COUNT(*) FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                              {c.Cia, c.Oficina, c.Contrato})
                        .toLongLong() > 0 &&
                !ActualizaTotalesContrato(ctx, c))
                throw Abort();
        }
    }
}

// A failure inside an operation is audited by the step that failed, but that row goes with the
// transaction the operation then undoes: it is audited once more after the rollback. Declared
// before the transaction, so it acts once the transaction is gone.
struct AuditaFallo {
    AppContext& ctx;
    QString texto;
    bool activo = false;
    // Writes the error row only when a failure path has set activo; a successful or refused
    // operation writes nothing here.
    ~AuditaFallo() {
        if (activo) ctx.RegistraLogUsuario(texto, true);
    }
};

} // namespace

// Reads the supplier and invoice from the stored header. A missing header answers false with no
// message.
bool ValidaFacturaUnica(AppContext& ctx, const ClaveRecepcion& rec) {
    try {
        QSqlQuery q = ctx.db.exec(L("SELECT Proveedor, Factura FROM KRVRecC") + PorClave, clave(rec));
        if (!q.next()) return false;
        const QString proveedor = q.value(0).toString().trimmed();
        const QString factura = q.value(1).toString().trimmed();
        // The first result is released before the next query runs on the same connection.
        q.finish();
        // The literal invoice "NA" is always refused, whatever the supplier.
        if (factura == QLatin1String("NA")) {
            rechaza(ctx, L("No Factible Asignar Factura=NA"));
            return false;
        }
        // Over every company and office; only this very reception is left out.
        QSqlQuery otra = ctx.db.exec(
            L("SELECT Cia, Oficina, NumRec FROM KRVRecC WHERE Proveedor = ? AND Factura = ? AND Procesada = 1 AND "
              "COALESCE(Estatus, '') <> 'Cancelada' AND NOT (Cia = ? AND Oficina = ? AND NumRec = ?) "
              "ORDER BY Cia, Oficina, NumRec"),
            Binds{proveedor, factura} + clave(rec));
        // Only processed receptions that are not cancelled count, so the invoice of a cancelled
        // reception may be used again. When several match, the first in key order is named in the
        // message.
        if (!otra.next()) return true;
        const ClaveRecepcion r{otra.value(0).toString(), otra.value(1).toString(), otra.value(2).toInt()};
        otra.finish();
        rechaza(ctx, L("La Factura YA existe para el Proveedor: ") + proveedor + L(" en Recepción: ") + r.texto());
        return false;
    } catch (const DbError& e) {
        // Unable to tell whether the invoice is repeated: the reception is not processed.
        reportaErrorBD(ctx, L("Error al Validar Factura de Recepción: ") + rec.texto(), e);
        return false;
    }
}

QStringList FormasPagoContado() {
    return formasPago();
}

bool FormaPagoLlevaBanco(const QString& forma) {
    return llevaBanco(forma);
}

// The fixed cash data are handed over as though the user had entered them; for a credit process
// the callback is never called.
bool ProcesaRecepcion(AppContext& ctx, const ClaveRecepcion& rec, FormaProceso forma, const DatosContado& contado) {
    return ProcesaRecepcionPidiendoPago(ctx, rec, forma, [&contado](DatosContado* d) {
        *d = contado;
        return true;
    });
}

// Each refusal returns false with its own message. A false from pideContado or a declined
// confirmation returns false silently.
bool ProcesaRecepcionPidiendoPago(AppContext& ctx, const ClaveRecepcion& rec, FormaProceso forma,
                                  const std::function<bool(DatosContado*)>& pideContado) {
    const bool aContado = forma == FormaProceso::Contado;
    if (!VerificaAcceso(ctx.usuario, aContado ? DerechoContado : DerechoCredito, ctx.ui)) return false;
    const QString error = L("Error al Procesar Recepción: ") + rec.texto();
    try {
        Cabecera h;
        {
            // The checks recompute totals and distribution; that is kept only with the processing.
            Transaction t(ctx.db);
            // The transaction is never committed in this block, so the recomputed totals and
            // distribution are left as they were once t goes out of scope.
            if (!revisaCabecera(ctx, rec, &h)) return false;
        }
        // The budget questions are asked before the transaction that processes, never inside it.
        const AutorizacionPresupuesto presupuesto = EvaluaPresupuestoRecepcion(ctx, rec);
        if (presupuesto == AutorizacionPresupuesto::Rechazada) return false;
        // Incompleta makes completa false, and revisaProcesable below then refuses the reception.
        const bool completa = presupuesto == AutorizacionPresupuesto::Autorizada;
        DatosContado contado;
        if (!revisaProcesable(ctx, rec, h, completa)) return false;
        if (aContado) {
            if (!pideContado(&contado)) return false;
            if (!revisaContado(ctx, contado)) return false;
            // The cash data are checked before the confirmation, so an invalid form or reference
            // is refused without asking.
            if (!ctx.ui.confirm(L("¿ Acepta Datos ?"), L("Pago de Contado"))) return false;
        } else if (!ctx.ui.confirm(L("¿ Desea Procesar a Crédito ?"), Caja)) {
            return false;
        }

        // Declared before t, so it is destroyed after t; its audit row is therefore written
        // outside the rolled-back transaction.
        AuditaFallo fallo{ctx, error};
        Transaction t(ctx.db);
        // Checked again in the transaction that processes: another user may have acted meanwhile.
        if (!revisaCabecera(ctx, rec, &h)) return false;
        // The budget answer obtained earlier is reused here; the questions are not asked again.
        if (!revisaProcesable(ctx, rec, h, completa)) return false;
        const QDateTime ahora = ctx.reloj.ahora();
        // Guarded by the processed flag: of two clients processing at once only one changes the row,
        // the other waits for it and then finds it processed.
        const int n = ctx.db.execute(L("UPDATE KRVRecC SET Procesada = 1, ProcesadaCapturo = ?, ProcesadaFecha = ?, "
                                       "ProcesadaHora = ?, Tipo = ?, Estatus = ?, Saldo = Total") +
                                         PorClave + L(" AND COALESCE(Procesada, 0) = 0"),
                                     Binds{ctx.usuario.Usuario, ahora.date(), ahora.time(),
                                           aContado ? L("Contado") : L("Crédito"), NoPagada} +
                                         clave(rec));
        // Zero rows changed means the reception was processed meanwhile or its header is gone, so
        // it is refused without changing anything.
        if (n != 1) {
            rechaza(ctx, L("La Recepción No Está Completa o Ya Está Procesada..."));
            return false;
        }
        try {
            if (aContado) {
                // Cash: the balance goes up by the total, the paid payment is recorded, and the
                // balance goes down by the same total as a PAGO movement, so the net change is
                // zero.
                if (!ActualizaSaldoProveedor(ctx, movimientoRecepcion(rec, h, h.total, L("Recepción: "))))
                    throw Abort();
                const int pago = pagoContado(ctx, rec, h, contado);
                MovimientoSaldo m = movimientoRecepcion(rec, h, -h.total, QString());
                m.tipo = L("PAGO");
                m.pago = pago;
                m.concepto = L("Pago: ") + QString::number(pago) + L(" de Recepción: ") + rec.texto();
                if (!ActualizaSaldoProveedor(ctx, m)) throw Abort();
            } else {
                // Credit: one payment is scheduled for the full total, due the invoice date plus
                // plazo days (for example, 30 days later for a plazo of 30); then the balance goes
                // up by the total.
                if (ProgramaPago(ctx, rec, h.total, h.fecha.addDays(h.plazo)) <= 0) throw Abort();
                if (!ActualizaSaldoProveedor(ctx, movimientoRecepcion(rec, h, h.total, L("Recepción: "))))
                    throw Abort();
            }
            // The lines are read with their costs as they are now, inside this transaction.
            const std::vector<LineaRec> lineas = leeLineas(ctx.db, rec);
            entradaProductos(ctx, rec, h, lineas);
            afectaOrdenes(ctx, rec, lineas, +1);
            refresca(ctx, rec, h);
        } catch (const Abort&) {
            // Returning false with activo set destroys t uncommitted first, and then fallo writes
            // the error audit row.
            fallo.activo = true;
            return false;
        }
        // The success audit row is written inside the transaction, so it is kept only if the
        // commit happens.
        ctx.RegistraLogUsuario(L("Procesó ") + (aContado ? L("Contado") : L("Crédito")) + L(" RecC: ") +
                                   rec.texto() + L(" Factura: ") + h.factura,
                               false);
        t.commit();
        // Listeners are told about the tables this processing may have changed, and only after the
        // commit.
        ctx.avisos.anuncia({L("KRVRecC"), L("KRVRecPago"), L("KRVOCC"), L("KRVOCD"), L("KRVProveedor")});
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, error, e);
        return false;
    }
}

bool CancelaRecepcion(AppContext& ctx, const ClaveRecepcion& rec, const QString& motivo) {
    if (!VerificaAcceso(ctx.usuario, DerechoCancelar, ctx.ui)) return false;
    const QString error = L("Error al Cancelar Recepción: ") + rec.texto();
    // Only a processed reception with the status "No Pagada" may be cancelled.
    const auto cancelable = [](const Cabecera& h) { return h.procesada && h.estatus == NoPagada; };
    try {
        Cabecera h = leeCabecera(ctx.db, rec);
        if (!h.existe) return false;
        if (!cancelable(h)) {
            rechaza(ctx, L("No Factible Cancelar Recepción..."));
            return false;
        }
        // The reason must exist in KRVMotivoC, matched exactly.
        if (ctx.db.scalar(L("SELECT COUNT(*) FROM KRVMotivoC WHERE Motivo = ?"), {motivo}).toLongLong() == 0) {
            rechaza(ctx, L("No Existe el Motivo de Cancelación: ") + motivo);
            return false;
        }
        if (!ctx.ui.confirm(L("¿ Desea Cancelar la Recepción ?"), Caja)) return false;

        AuditaFallo fallo{ctx, error};
        Transaction t(ctx.db);
        // Read again inside the transaction, before the update below zeroes the amounts, so
        // h.total is still the amount to reverse.
        h = leeCabecera(ctx.db, rec);
        const QDateTime ahora = ctx.reloj.ahora();
        // Guarded by the status: a payment made or a cancellation by another client meanwhile wins.
        const int n = ctx.db.execute(L("UPDATE KRVRecC SET Estatus = ?, CancelacionFecha = ?, CancelacionCapturo = ?, "
                                       "CancelacionMotivo = ?, NCredito = 0, Pagado = 0, SubTotal = 0, Iva = 0, "
                                       "Total = 0, Saldo = 0") +
                                         PorClave + L(" AND Procesada = 1 AND Estatus = ?"),
                                     Binds{Cancelada, ahora.date(), ctx.usuario.Usuario, motivo} + clave(rec) +
                                         Binds{NoPagada});
        // No row changed, or a header that is gone or no longer cancelable, refuses the
        // cancellation; returning destroys t without a commit.
        if (!h.existe || !cancelable(h) || n != 1) {
            rechaza(ctx, L("No Factible Cancelar Recepción..."));
            return false;
        }
        try {
            // The supplier's balance goes down by the total read before it was zeroed.
            if (!ActualizaSaldoProveedor(ctx, movimientoRecepcion(rec, h, -h.total, L("Cancela Recepción: "))))
                throw Abort();
            // Only scheduled and postdated payments are cancelled; payments with any other status
            // keep it.
            ctx.db.execute(L("UPDATE KRVRecPago SET Estatus = 'Cancelado'") + PorClave +
                               L(" AND Estatus IN ('Programado', 'Postfechado')"),
                           clave(rec));
            // The same line matching as in processing, with the sign reversed, so each order line
            // gets back what processing added to it.
            afectaOrdenes(ctx, rec, leeLineas(ctx.db, rec), -1);
            refresca(ctx, rec, h);
        } catch (const Abort&) {
            fallo.activo = true;
            return false;
        }
        // The success row is written inside the transaction and kept only with the commit.
        ctx.RegistraLogUsuario(L("Canceló RecC: ") + rec.texto() + L(" Factura: ") + h.factura, false);
        t.commit();
        ctx.avisos.anuncia({L("KRVRecC"), L("KRVRecPago"), L("KRVOCC"), L("KRVOCD"), L("KRVProveedor")});
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, error, e);
        return false;
    }
}

} // namespace krv3
