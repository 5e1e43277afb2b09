#include "core/receptions/DemoRecepciones.h"

#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/UiPort.h"
#include "core/payments/PagosRecepcion.h"
#include "core/receptions/ProcesosRecepcion.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The demo load answers every question with yes and keeps what it is told for a failure.
class DemoUiPort : public UiPort {
  public:
    void message(const QString& text) override { ultimo = text; }
    void error(const QString& text) override { ultimo = text; }
    bool confirm(const QString&, const QString& = QString()) override { return true; }
    void beep() override {}
    int choose(const QString&, const QStringList&) override { return -1; }
    void wait(int) override {}
    QString ultimo;
};

// What happens to a demo reception after it is processed.
enum class Destino { Contado, Credito, PagoTotal, PagoParcial, NotaCredito, Cancelada };

struct RecepcionDemo {
    const char* oficina;
    const char* referenciaOC; // the order's supplier quotation, which finds the demo order
    int lineaOC;              // the order line received (the reception line keeps its number)
    double cantidad;
    const char* factura;
    QDate fecha;
    Destino destino;
    const char* importe; // the payment or credit note, in the reception's currency
};

} // namespace

void seedDemoRecepciones(Database& db, const QString& dataFolder) {
    const QString cia = L("CIA1");
    const QString capturo = L("ADMINISTRADOR");
    const QTime hora(12, 40);
    DemoUiPort port;
    AppContext ctx(db, port, dataFolder);
    ctx.usuario.UserId = capturo;
    ctx.usuario.Usuario = capturo;
    ctx.usuario.Tipo = L("ADMINISTRADOR");
    ctx.usuario.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));
    QDateTime reloj(QDate(2026, 4, 20), hora);
    ctx.reloj.setPcClock([&reloj] { return reloj; });

    const std::vector<RecepcionDemo> recepciones = {
        // Half the cement on credit, paid in full a month later.
        {"01", "COT-CA-0877", 1, 20, "A-18830", QDate(2026, 4, 20), Destino::PagoTotal, ""},
        // The tie wire paid on delivery.
        {"01", "COT-AV-2231", 2, 300, "F-8120", QDate(2026, 4, 22), Destino::Contado, ""},
        // Half the chemical anchors, invoiced in dollars, on credit and paid in part.
        {"01", "QUO-HL-55120", 1, 60, "INV-88213", QDate(2026, 4, 25), Destino::PagoParcial, "1000.00"},
        // More cement on credit, lowered by the supplier's credit note for a damaged lot.
        {"01", "COT-CA-0877", 1, 10, "A-18912", QDate(2026, 4, 28), Destino::NotaCredito, "3654.00"},
        // Steel captured against the wrong invoice, cancelled.
        {"01", "COT-AV-2231", 1, 2, "F-8131", QDate(2026, 4, 29), Destino::Cancelada, ""},
        // The first estimate of ready-mixed concrete on the industrial building's contract, on
        // credit and paid in full: the contract's exercised amount.
        {"02", "EST-CI-001-A", 1, 20, "B-2201", QDate(2026, 5, 4), Destino::PagoTotal, ""},
        // The second one, on credit and partly paid.
        {"02", "EST-CI-001-A", 1, 15, "B-2214", QDate(2026, 5, 11), Destino::PagoParcial, "20000.00"},
    };

    // The receptions the order demo stored processed on credit are owed from their due date.
    std::vector<ClaveRecepcion> sinProgramar;
    QSqlQuery q = db.exec(L("SELECT Cia, Oficina, NumRec FROM KRVRecC C WHERE Procesada = 1 AND Estatus = 'No Pagada' "
                            "AND NOT EXISTS (SELECT 1 FROM KRVRecPago P WHERE P.Cia = C.Cia AND P.Oficina = C.Oficina "
                            "AND P.NumRec = C.NumRec) ORDER BY Oficina, NumRec"));
    while (q.next())
        sinProgramar.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    q.finish();
    for (const ClaveRecepcion& rec : sinProgramar)
        if (ReprogramaPagos(ctx, rec) == Reprogramacion::Fallo)
            throw DbError(DbError::Kind::Other, L("Recepción ") + rec.texto() + L(" sin programar: ") + port.ultimo);

    for (const RecepcionDemo& d : recepciones) {
        const QString oficina = L(d.oficina);
        QSqlQuery oc = db.exec(L("SELECT NumOC, Proveedor, ProveedorNombre, Moneda, Paridad, Obra, Contrato, Liga, "
                                 "TipoObra, Area, TipoCompra, Referencia FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND "
                                 "Referencia = ? AND Procesada = 1 AND Estatus <> 'Cancelada'"),
                               {cia, oficina, L(d.referenciaOC)});
        // The demo orders were not processed (no works loaded): there is nothing to receive.
        if (!oc.next()) continue;
        const int numOC = oc.value(0).toInt();
        const QString proveedor = oc.value(1).toString(), proveedorNombre = oc.value(2).toString();
        const QString moneda = oc.value(3).toString().trimmed();
        const double paridad = oc.value(4).toDouble();
        const QString obra = oc.value(5).toString(), contrato = oc.value(6).toString().trimmed();
        const QString liga = oc.value(7).toString().trimmed(), tipoObra = oc.value(8).toString();
        const QString area = oc.value(9).toString(), tipoCompra = oc.value(10).toString();
        oc.finish();
        // The supplier has to be registered in the office that receives the invoice.
        if (db.scalar(L("SELECT COUNT(*) FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"), {oficina, proveedor})
                .toLongLong() == 0)
            continue;

        QSqlQuery ln = db.exec(L("SELECT Producto, Nombre, Unidad, Costo, PorcIva FROM KRVOCD WHERE Cia = ? AND "
                                 "Oficina = ? AND NumOC = ? AND Orden = ?"),
                               {cia, oficina, numOC, d.lineaOC});
        if (!ln.next())
            throw DbError(DbError::Kind::Other, L("Recepción demo sin renglón de la orden ") + L(d.referenciaOC));
        const QString producto = ln.value(0).toString(), nombre = ln.value(1).toString();
        const QString unidad = ln.value(2).toString();
        const Money costo = Money::fromVariant(ln.value(3));
        const double porcIva = ln.value(4).toDouble();
        ln.finish();

        // The account row of the order the line is charged to (the first one).
        QSqlQuery cu = db.exec(L("SELECT Cuenta, SubCuenta, SubSubCuenta, Num, Nombre FROM KRVOCSubSubCuenta WHERE "
                                 "Cia = ? AND Oficina = ? AND NumOC = ? ORDER BY Cuenta, SubCuenta, SubSubCuenta, Num"),
                               {cia, oficina, numOC});
        if (!cu.next())
            throw DbError(DbError::Kind::Other, L("Recepción demo sin cuentas de la orden ") + L(d.referenciaOC));
        const QString cuenta = cu.value(0).toString(), sub = cu.value(1).toString(), hoja = cu.value(2).toString();
        const int num = cu.value(3).toInt();
        const QString nombreHoja = cu.value(4).toString();
        cu.finish();

        // The reception takes the office's next number.
        const int numRec = db.scalar(L("SELECT COALESCE(FolioRecepcion, 0) FROM KRVOficina WHERE Clave = ?"), {oficina})
                               .toInt() +
                           1;
        db.execute(L("UPDATE KRVOficina SET FolioRecepcion = ? WHERE Clave = ?"), {numRec, oficina});
        const ClaveRecepcion rec{cia, oficina, numRec};
        reloj = QDateTime(d.fecha, hora);

        // An estimate of a contract keeps the contract's guarantee fund out of each unit price.
        Money retencionFG;
        if (liga == QLatin1String("CONTRATO"))
            retencionFG = costo
                              .times(db.scalar(L("SELECT RetencionPorc FROM KRVContrato WHERE Cia = ? AND Oficina = ? "
                                                 "AND Contrato = ?"),
                                               {cia, oficina, contrato})
                                         .toDouble() /
                                     100.0)
                              .roundedToCents();

        // The amounts of the invoice, in its currency, and their distribution in pesos.
        const Money subtotal = (costo - retencionFG).times(d.cantidad).roundedToCents();
        const Money total = subtotal + subtotal.times(porcIva / 100.0).roundedToCents();
        const Money enPesos = moneda == QLatin1String("PESOS") ? total : total.times(paridad).roundedToCents();
        db.execute(L("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, "
                     "Estatus, SubTotal, Iva, Total, Pagado, Saldo, Referencia, Moneda, Paridad, Plazo, Capturo, Fecha, "
                     "FechaAlta, FechaAltaHora, Factura, FacturaFecha, TipoRecepcion, Area, TipoCompra, RequiereObra, "
                     "Contrato, Liga, MontoCuentas, TipoDocumento, TipoObra, Obra) VALUES (?, ?, ?, ?, ?, ?, 0, "
                     "'Pendiente', 0, 0, 0, 0, 0, ?, ?, ?, 30, ?, ?, ?, ?, ?, ?, 'FACTURA', ?, ?, 1, ?, ?, 0, "
                     "'FACTURA', ?, ?)"),
                   {cia, oficina, numRec, numOC, proveedor, proveedorNombre, L(d.referenciaOC), moneda, paridad,
                    capturo, d.fecha, d.fecha, hora, L(d.factura), d.fecha, area, tipoCompra, contrato, liga, tipoObra,
                    obra});
        db.execute(L("INSERT INTO KRVRecD (Cia, Oficina, NumRec, Orden, Producto, Nombre, Cantidad, Costo, Unidad, "
                     "PorcIva, PorcDesc, PorcDesc2, Proveedor, NumOC, RetencionFG, AmortizadoFG, RetencionIvaPorc, "
                     "RetencionISRPorc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 0, 0, 0)"),
                   {cia, oficina, numRec, d.lineaOC, producto, nombre, d.cantidad, costo.toSqlText(), unidad, porcIva,
                    proveedor, numOC, retencionFG.toSqlText()});
        const Binds base = {cia, oficina, numRec, obra};
        const QString pesos = enPesos.toSqlText();
        db.execute(L("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES (?, ?, ?, ?, ?)"),
                   base + Binds{pesos});
        db.execute(L("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, Contrato, NumOC, Monto, Capturo, "
                     "FechaAlta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   base + Binds{cuenta, contrato, numOC, pesos, capturo, d.fecha});
        db.execute(L("INSERT INTO KRVRecSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, Contrato, NumOC, "
                     "Monto, Capturo, FechaAlta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   base + Binds{cuenta, sub, contrato, numOC, pesos, capturo, d.fecha});
        db.execute(L("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, "
                     "Num, Nombre, Contrato, NumOC, Monto, Dolares, TipoCambio, Capturo, FechaAlta) VALUES (?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   base + Binds{cuenta, sub, hoja, num, nombreHoja, contrato, numOC, pesos,
                                moneda == QLatin1String("DOLARES") ? total.toSqlText() : L("0"),
                                moneda == QLatin1String("PESOS") ? 1.0 : paridad, capturo, d.fecha});

        const auto falla = [&](const char* que) {
            return DbError(DbError::Kind::Other,
                           L("Recepción demo ") + rec.texto() + L(" ") + L(que) + L(": ") + port.ultimo);
        };
        if (d.destino == Destino::Contado) {
            if (!ProcesaRecepcion(ctx, rec, FormaProceso::Contado,
                                  {L("Transferencia"), L("BANORTE"), L("SPEI-%1").arg(d.factura)}))
                throw falla("sin procesar");
            continue;
        }
        if (!ProcesaRecepcion(ctx, rec, FormaProceso::Credito)) throw falla("sin procesar");
        const auto programado = [&] {
            return db.scalar(L("SELECT MIN(Pago) FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND NumRec = ? AND "
                               "Estatus = 'Programado'"),
                             {cia, oficina, numRec})
                .toInt();
        };
        switch (d.destino) {
        case Destino::PagoTotal:
        case Destino::PagoParcial: {
            reloj = reloj.addDays(d.destino == Destino::PagoTotal ? 30 : 15);
            DatosProceso pago;
            pago.monto = d.destino == Destino::PagoTotal ? total : Money::fromVariant(L(d.importe));
            pago.formaPago = L("Transferencia");
            pago.banco = L("BANORTE");
            pago.referencia = L("SPEI-%1").arg(d.factura);
            if (!ProcesaPago(ctx, {rec, programado()}, pago)) throw falla("sin pagar");
            break;
        }
        case Destino::NotaCredito:
            reloj = reloj.addDays(5);
            // The supplier's note number: the ledger keeps six characters of it.
            if (AplicaNotaCredito(ctx, rec, Money::fromVariant(L(d.importe)),
                                  L("NC%1").arg(d.fecha.toString(QStringLiteral("MMdd")))) == 0)
                throw falla("sin nota de crédito");
            break;
        case Destino::Cancelada:
            reloj = reloj.addDays(1);
            if (!CancelaRecepcion(ctx, rec, L("ERROR DE CAPTURA"))) throw falla("sin cancelar");
            break;
        default:
            break;
        }
    }
}

} // namespace krv3
