/*
 * Seeds demo purchase orders by inserting each order's header, lines and three-level distribution
 * directly, then driving the processing services on it through an AppContext whose UI port answers
 * yes and whose clock the loop moves. Before each order is stored, the clock is set to that
 * order's date so every stamp and service sees that day. After each insert, the order's totals and
 * distribution amount are recomputed. Depending on its end status, the order then stays a
 * quotation, is processed, is processed and cancelled, or is processed and given a processed
 * credit reception with the follow-up refreshes. Order numbers are counted per office, and the
 * offices' folios are written at the end. A failing service throws DbError with the port's last
 * message.
 */
#include "core/orders/DemoOrdenes.h"

#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/UiPort.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/ProcesosOrden.h"
#include "core/orders/TotalesOrden.h"
#include "core/receptions/TotalesRecepcion.h"

#include <QDate>
#include <QDateTime>

#include <stdexcept>
#include <vector>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The demo load answers every question with yes and keeps what it is told for a failure.
class DemoUiPort : public UiPort {
  public:
    // Both message and error overwrite ultimo, so the text a failing service showed last is the
    // one put into the thrown DbError.
    void message(const QString& text) override { ultimo = text; }
    void error(const QString& text) override { ultimo = text; }
    // Every prompt a service raises goes ahead as if confirmed, so processing and cancelling run
    // without a user.
    bool confirm(const QString&, const QString& = QString()) override { return true; }
    void beep() override {}
    // No option is ever picked: -1 is returned for any list.
    int choose(const QString&, const QStringList&) override { return -1; }
    void wait(int) override {}
    QString ultimo;
};

struct LineaDemo {
    const char* producto;
    const char* nombre;
    const char* unidad;
    double cantidad;
    const char* costo;
    double iva;
};

// One level-3 distribution row: the codes of its account, sub-account and sub-sub-account, and its
// amount as text.
struct CuentaDemo {
    const char* cuenta;
    const char* sub;
    const char* hoja;
    const char* monto; // pesos
};

// The state an order is left in; NP stops after the insert and leaves it an unprocessed quotation.
enum class Fin { NP, Procesada, Cancelada, Parcial, Recibida };

// One demo order: header data, its lines (the first also gives the header's Concepto, so each
// order needs at least one) and its distribution rows.
struct OrdenDemo {
    const char* oficina;
    const char* obra;
    const char* contrato; // empty: charged to the work
    const char* proveedor;
    const char* proveedorNombre;
    const char* moneda;
    double paridad;
    const char* referencia;
    QDate fecha;
    std::vector<LineaDemo> lineas;
    std::vector<CuentaDemo> cuentas;
    Fin fin;
    double recibido; // share of the order received, for Parcial and Recibida
};

} // namespace

void seedDemoOrdenes(Database& db, const QString& dataFolder) {
    const QString cia = L("CIA1");
    const QString capturo = L("ADMINISTRADOR");
    const QTime hora(11, 20);
    DemoUiPort port;
    AppContext ctx(db, port, dataFolder);
    ctx.usuario.UserId = capturo;
    ctx.usuario.Usuario = capturo;
    ctx.usuario.Tipo = L("ADMINISTRADOR");
    // Every position of the access string is set to '1', so no permission check of the services
    // refuses the demo user.
    ctx.usuario.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));
    QDateTime reloj(QDate(2026, 4, 6), hora);
    // The clock captures reloj by reference: each later assignment to reloj moves the time every
    // service reads through ctx.reloj.
    ctx.reloj.setPcClock([&reloj] { return reloj; });

    // With no works loaded, orders are still inserted but never processed, cancelled or received.
    const bool conObras = db.scalar(L("SELECT COUNT(*) FROM KRVObra")).toLongLong() > 0;
    // The contract order is skipped entirely when its contract is missing.
    const bool conContrato =
        db.scalar(L("SELECT COUNT(*) FROM KRVContrato WHERE Contrato = 'CI-26-001-PA'")).toLongLong() > 0;

    const std::vector<OrdenDemo> ordenes = {
        {"01", "0001", "", "0001", "ACEROS Y VARILLAS DEL NORTE SA DE CV", "PESOS", 1, "COT-AV-2231", QDate(2026, 4, 6),
         {{"000002", "VARILLA CORRUGADA 3/8", "TON", 12, "18450.00", 16}, {"000003", "ALAMBRE RECOCIDO", "KG", 300, "32.50", 16}},
         {{"000200", "002", "02", "268134.00"}},
         Fin::Parcial, 0.4},
        {"01", "0001", "", "0002", "CEMENTOS Y AGREGADOS REGIOMONTANOS SA", "PESOS", 1, "COT-CA-0877", QDate(2026, 4, 8),
         {{"000004", "CEMENTO GRIS CPC 30R", "TON", 40, "3150.00", 16}},
         {{"000200", "002", "04", "100000.00"}, {"000300", "002", "03", "46160.00"}},
         Fin::Procesada, 0},
        {"01", "0001", "", "0007", "HILTI FASTENING SYSTEMS INC", "DOLARES", 18.5, "QUO-HL-55120", QDate(2026, 4, 13),
         {{"000005", "ANCLAS QUIMICAS HIT-RE 500", "PZA", 120, "42.75", 0}},
         {{"000300", "003", "02", "94905.00"}},
         Fin::Procesada, 0},
        {"01", "0001", "", "0003", "MATERIALES ELECTRICOS GARZA SA DE CV", "PESOS", 1, "COT-MEG-410", QDate(2026, 4, 15),
         {{"000006", "CABLE THW CAL. 12", "ROLLO", 25, "1890.00", 16}},
         {{"000500", "001", "02", "54810.00"}},
         Fin::Cancelada, 0},
        {"01", "0001", "", "0004", "RENTA DE MAQUINARIA TREVIÑO SA", "PESOS", 1, "COT-RMT-098", QDate(2026, 4, 20),
         {{"000007", "RENTA DE RETROEXCAVADORA (DIA)", "DIA", 15, "4200.00", 16}},
         {{"000200", "001", "01", "73080.00"}},
         Fin::Recibida, 0.75},
        {"01", "0001", "", "0009", "EQUIPOS DE BOMBEO IBERICOS SL", "EUROS", 20.1, "PRE-EBI-2026-14", QDate(2026, 4, 22),
         {{"000008", "BOMBA CENTRIFUGA 5 HP", "PZA", 2, "2350.00", 0}},
         {{"000500", "002", "01", "94470.00"}},
         Fin::NP, 0},
        {"01", "0001", "", "0010", "PINTURAS Y RECUBRIMIENTOS OBISPADO", "PESOS", 1, "", QDate(2026, 4, 27),
         {{"000009", "PINTURA VINILICA BLANCA", "CUB", 30, "1450.00", 16}},
         {{"000600", "002", "02", "50460.00"}},
         Fin::NP, 0},
        {"02", "0001", "CI-26-001-PA", "0001", "BLOCKERA Y MATERIALES SALTILLO SA", "PESOS", 1, "EST-CI-001-A",
         QDate(2026, 4, 24),
         {{"000010", "SUMINISTRO DE CONCRETO PREMEZCLADO", "M3", 60, "2480.00", 16}},
         {{"000200", "001", "02", "172608.00"}},
         Fin::Procesada, 0},
    };

    // Index 1 counts office 02 and index 0 every other office.
    int numero[2] = {0, 0};
    int recepcion = 0;
    for (const OrdenDemo& d : ordenes) {
        const QString oficina = L(d.oficina), obra = L(d.obra), contrato = L(d.contrato);
        const bool ligaContrato = !contrato.isEmpty();
        // The skip comes before numbering, so the numbers of the orders that are stored stay
        // consecutive.
        if (ligaContrato && !conContrato) continue;
        // The office-01 orders get 1 to 7 in list order and the office-02 order gets 1.
        const int num = ++numero[oficina == QLatin1String("02") ? 1 : 0];
        const ClaveOrden oc{cia, oficina, num};
        reloj = QDateTime(d.fecha, hora);
        QString tipoObra = db.scalar(L("SELECT TipoObra FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra})
                               .toString();
        // A work that is missing or has no TipoObra gets one by office instead.
        if (tipoObra.isEmpty()) tipoObra = oficina == QLatin1String("02") ? L("CONSTRUCCION") : L("EDIFICACION");
        // The header starts as an unprocessed quotation with zero totals. FacturarA and EnviarA
        // are copied from the KRV parameters, and Liga says whether the order is charged to a
        // contract or to the work.
        db.execute(L("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, SubTotal, "
                     "Iva, Total, Referencia, Moneda, Tipo, Paridad, Capturo, CapturoCambio, Impresiones, Fecha, FechaAlta, "
                     "UltimoCambio, FechaAltaHora, UltimoCambioHora, Comprador, FechaEntrega, TipoRecepcion, Area, "
                     "TipoCompra, Concepto, RequiereObra, Obra, Contrato, Liga, MontoCuentas, RetencionIVA, RetencionISR, "
                     "TipoDocumento, TipoObra, MontoAhorrado, Condiciones, LAB, FacturarA, EnviarA) VALUES (?, ?, ?, ?, ?, 0, 'NP', 0, 0, 0, "
                     "?, ?, 'COTIZACION', ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 'NORMAL', 'OBRA', 'MATERIALES', ?, 1, ?, ?, ?, "
                     "0, 0, 0, 'FACTURA', ?, 0, '30 DIAS', 'OBRA', (SELECT FacturarA FROM KRVParam WHERE Sistema = "
                     "'KRV'), (SELECT EnviarA FROM KRVParam WHERE Sistema = 'KRV'))"),
                   {cia, oficina, num, L(d.proveedor), L(d.proveedorNombre), L(d.referencia), L(d.moneda),
                    d.paridad, capturo, capturo, d.fecha, d.fecha, d.fecha, hora, hora,
                    oficina == QLatin1String("02") ? L("ING. MIGUEL DE LA FUENTE") : L("ING. ROBERTO GARZA"),
                    d.fecha.addDays(10), L(d.lineas.front().nombre), obra, contrato,
                    ligaContrato ? L("CONTRATO") : L("OBRA"), tipoObra});
        // Line numbers start at 1 for each order.
        int orden = 0;
        for (const LineaDemo& l : d.lineas)
            db.execute(L("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Unidad, Costo, "
                         "PorcDesc, PorcDesc2, PorcIva, Facturado, Pendiente, Cancelado, Ahorrado, Servicio, Proveedor, "
                         "RetencionIvaPorc, RetencionISRPorc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, 0, 0, 0, "
                         "?, 0, 0)"),
                       {cia, oficina, num, ++orden, L(l.producto), L(l.nombre), l.cantidad, L(l.unidad), L(l.costo),
                        l.iva, L(d.proveedor)});
        // Looks up a level's name in the work's catalog by one to three codes; with none found it
        // falls back to the codes, e.g. {"000200", "002", "02"} gives "PARTIDA 000200-002-02".
        const auto nombre = [&](const char* tabla, const QStringList& codigos) {
            QString where = L("Oficina = ? AND Obra = ? AND Cuenta = ?");
            Binds b = {oficina, obra, codigos[0]};
            if (codigos.size() > 1) where += L(" AND SubCuenta = ?"), b << codigos[1];
            if (codigos.size() > 2) where += L(" AND SubSubCuenta = ?"), b << codigos[2];
            const QString n = db.scalar(L("SELECT Nombre FROM %1 WHERE %2").arg(L(tabla), where), b).toString();
            return n.isEmpty() ? L("PARTIDA ") + codigos.join(L("-")) : n;
        };
        // Creation and change stamps share user, date and time, in the same order as the columns
        // in sellos, and are appended after each row's own binds.
        const Binds sello = {capturo, d.fecha, hora, capturo, d.fecha, hora};
        const QString sellos = L("Capturo, FechaAlta, FechaAltaHora, CapturoCambio, UltimoCambio, UltimoCambioHora");
        for (const CuentaDemo& c : d.cuentas) {
            const QString cuenta = L(c.cuenta), sub = L(c.sub), hoja = L(c.hoja);
            // An account or sub-account row is inserted only once per order, so two distribution
            // rows under the same account reuse it.
            if (db.scalar(L("SELECT COUNT(*) FROM KRVOCCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Cuenta = ?"),
                          {cia, oficina, num, cuenta})
                    .toInt() == 0)
                db.execute(L("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Nombre, Monto, Ejercido, "
                             "MontoCancelado, MontoAhorrado, Obra, Contrato, %1) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, "
                             "?, ?, ?, ?, ?, ?)")
                               .arg(sellos),
                           Binds{cia, oficina, num, cuenta, nombre("KRVObraCuenta", {cuenta}), obra, contrato} + sello);
            if (db.scalar(L("SELECT COUNT(*) FROM KRVOCSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND "
                            "Cuenta = ? AND SubCuenta = ?"),
                          {cia, oficina, num, cuenta, sub})
                    .toInt() == 0)
                db.execute(L("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Nombre, Monto, "
                             "Ejercido, MontoCancelado, MontoAhorrado, Obra, Contrato, %1) VALUES (?, ?, ?, ?, ?, ?, 0, 0, "
                             "0, 0, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(sellos),
                           Binds{cia, oficina, num, cuenta, sub, nombre("KRVObraSubCuenta", {cuenta, sub}), obra,
                                 contrato} +
                               sello);
            // Only the level-3 row carries the amount (Num 1, no dollars, exchange rate 1); levels
            // 1 and 2 start at zero.
            db.execute(L("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, "
                         "Nombre, Monto, Dolares, TipoCambio, Ejercido, MontoCancelado, MontoAhorrado, Obra, Contrato, "
                         "%1) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, 0, 1, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(sellos),
                       Binds{cia, oficina, num, cuenta, sub, hoja, nombre("KRVObraSubSubCuenta", {cuenta, sub, hoja}),
                             L(c.monto), obra, contrato} +
                           sello);
        }
        // Totals come from the lines just inserted, then the distribution amount is computed with
        // the order's clock.
        RecalculaTotalesOC(ctx, oc);
        RecalculaMontoCuentasOC(db, oc, reloj);
        // A demo order that cannot be processed (its work was not loaded) stays a quotation.
        if (d.fin == Fin::NP || !conObras) continue;
        // Processing must succeed for every order that goes past NP; its failure text comes from
        // port.ultimo.
        if (!ProcesaOC(ctx, oc))
            throw DbError(DbError::Kind::Other, L("Orden demo ") + oc.texto() + L(" sin procesar: ") + port.ultimo);
        if (d.fin == Fin::Cancelada) {
            // The cancellation is stamped three days after the order.
            reloj = reloj.addDays(3);
            if (!CancelaOC(ctx, oc, L("CAMBIO DE PROVEEDOR")))
                throw DbError(DbError::Kind::Other, L("Orden demo ") + oc.texto() + L(" sin cancelar: ") + port.ultimo);
            continue;
        }
        // Processed-only orders stop here; only Parcial and Recibida get a reception.
        if (d.fin != Fin::Parcial && d.fin != Fin::Recibida) continue;

        // A processed reception of the supplier's invoice for part of the order, on credit and unpaid.
        reloj = reloj.addDays(12);
        // One reception counter serves both offices, so reception numbers never repeat across
        // them.
        const int numRec = ++recepcion;
        const LineaDemo& l = d.lineas.front();
        // Only the first line is received: for the first order, 12 × 0.4 = 4.8, subtotal 4.8 ×
        // 18450.00 = 88560.00, IVA 16% = 14169.60, total 102729.60.
        const double cantidad = l.cantidad * d.recibido;
        const Money subtotal = Money::fromDouble(cantidad * Money::fromVariant(L(l.costo)).toDouble()).roundedToCents();
        const Money iva = subtotal.times(l.iva / 100.0).roundedToCents();
        const Money total = subtotal + iva;
        const QDate fechaRec = reloj.date();
        // The reception is stored already processed, on 30-day credit, with nothing paid, so its
        // Saldo and MontoCuentas both equal the total.
        db.execute(L("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
                     "SubTotal, Iva, Total, Pagado, Saldo, Referencia, Moneda, Paridad, Tipo, Plazo, Capturo, Fecha, "
                     "FechaAlta, FechaAltaHora, Factura, FacturaFecha, ProcesadaCapturo, ProcesadaFecha, ProcesadaHora, "
                     "TipoRecepcion, Area, TipoCompra, RequiereObra, Contrato, Liga, MontoCuentas, TipoDocumento, "
                     "TipoObra, Obra) VALUES (?, ?, ?, ?, ?, ?, 1, 'No Pagada', ?, ?, ?, 0, ?, ?, 'PESOS', 1, "
                     "'Crédito', 30, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'FACTURA', 'OBRA', 'MATERIALES', 1, '', 'OBRA', ?, "
                     "'FACTURA', ?, ?)"),
                   {cia, oficina, numRec, num, L(d.proveedor), L(d.proveedorNombre), subtotal.toSqlText(),
                    iva.toSqlText(), total.toSqlText(), total.toSqlText(), L(d.referencia), capturo, fechaRec, fechaRec,
                    hora, L("F-%1").arg(7700 + numRec), fechaRec, capturo, fechaRec, hora, total.toSqlText(), tipoObra,
                    obra});
        db.execute(L("INSERT INTO KRVRecD (Cia, Oficina, NumRec, Orden, Producto, Nombre, Cantidad, Costo, Unidad, "
                     "PorcIva, PorcDesc, PorcDesc2, Proveedor, NumOC) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
                   {cia, oficina, numRec, L(l.producto), L(l.nombre), cantidad, L(l.costo), L(l.unidad), l.iva,
                    L(d.proveedor), num});
        // The whole reception total is charged to the order's first distribution row, at all three
        // levels.
        const CuentaDemo& c = d.cuentas.front();
        const QString cuenta = L(c.cuenta), sub = L(c.sub), hoja = L(c.hoja);
        const Binds base = {cia, oficina, numRec, obra};
        db.execute(L("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, Nombre, Contrato, NumOC, Monto, "
                     "Capturo, FechaAlta) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)"),
                   base + Binds{cuenta, nombre("KRVObraCuenta", {cuenta}), num, total.toSqlText(), capturo, fechaRec});
        db.execute(L("INSERT INTO KRVRecSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, Nombre, Contrato, "
                     "NumOC, Monto, Capturo, FechaAlta) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)"),
                   base + Binds{cuenta, sub, nombre("KRVObraSubCuenta", {cuenta, sub}), num, total.toSqlText(), capturo,
                                fechaRec});
        db.execute(L("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num, "
                     "Nombre, Contrato, NumOC, Monto, Dolares, TipoCambio, Capturo, FechaAlta) VALUES (?, ?, ?, ?, ?, ?, "
                     "?, 1, ?, '', ?, ?, 0, 1, ?, ?)"),
                   base + Binds{cuenta, sub, hoja, nombre("KRVObraSubSubCuenta", {cuenta, sub, hoja}), num,
                                total.toSqlText(), capturo, fechaRec});
        // Recomputes the reception's totals from the rows just inserted.
        RecalculaTotalRecC(db, ClaveRecepcion{cia, oficina, numRec}, reloj, QString());
        // The order's line received it.
        db.execute(L("UPDATE KRVOCD SET Facturado = ?, Pendiente = Pendiente - ? WHERE Cia = ? AND Oficina = ? AND "
                     "NumOC = ? AND Orden = 1"),
                   {total.toSqlText(), total.toSqlText(), cia, oficina, num});
        // The reception folio takes the latest reception number, which comes from the shared
        // counter.
        db.execute(L("UPDATE KRVOficina SET FolioRecepcion = ? WHERE Clave = ?"), {numRec, oficina});
        // The refreshes run in this order and stop at the first failure: exercised amount, order
        // totals, amount payable on the work, then committed amount.
        bool ok = CalculaOCMontoEjercido(ctx, oc) && ActualizaTotalesOC(ctx, oc) &&
                  CalculaRecMontoPorPagar(ctx, oficina, obra) &&
                  CalculaOCMontoComprometido(ctx, oficina, obra, contrato, cia, tipoObra);
        if (ok && d.fin == Fin::Recibida) {
            // Nothing more is coming: the rest of the row is released as a saving.
            reloj = reloj.addDays(2);
            // Num 1 names the single level-3 row inserted above; its remaining balance is recorded
            // as a saving.
            ok = LiberaSaldoOC(ctx, oc, RenglonCuentaOC{cuenta, sub, hoja, 1}, LiberaSaldo::Ahorrar);
        }
        // Any failed refresh or release throws, carrying the port's last message.
        if (!ok) throw DbError(DbError::Kind::Other, L("Orden demo ") + oc.texto() + L(": ") + port.ultimo);
    }
    // Folios are written after the loop; an office with no stored order gets 0.
    db.execute(L("UPDATE KRVOficina SET FolioOrdenCompra = ? WHERE Clave = '01'"), {numero[0]});
    db.execute(L("UPDATE KRVOficina SET FolioOrdenCompra = ? WHERE Clave = '02'"), {numero[1]});
}

} // namespace krv3
