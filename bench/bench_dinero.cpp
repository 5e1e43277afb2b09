// The money path per second: an order of 10 lines over 10 sub-sub-accounts of a work, posted
// through the record rules and processed, then the supplier's credit invoice for all of it
// received and processed, then its scheduled payment paid; beside bare prepared statements
// writing the same rows and states without any rule, check or refresh. Each stage is timed.
// Usage: krv3_bench_dinero sqlite [CYCLES] | krv3_bench_dinero pg CONNINFO_ENV_VAR [CYCLES]
#include "bench/BaseBench.h"
#include "core/app/ListaModulos.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/Database.h"
#include "core/data/DocumentoJson.h"
#include "core/data/UiPort.h"
#include "core/orders/DocumentoOrden.h"
#include "core/orders/ProcesosOrden.h"
#include "core/payments/PagosRecepcion.h"
#include "core/receptions/ProcesosRecepcion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace krv3;
using krv3::bench::ejecutaBench;
using krv3::bench::Base;

namespace {

// Converts a UTF-8 literal to a QString for SQL text and JSON keys.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Zero-pads n to at least `width` digits, e.g. cod(100, 6) gives "000100" and cod(3, 2) gives
// "03".
QString cod(int n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

constexpr int Lineas = 10;
constexpr int Cuentas = 2;
constexpr int Hojas = 5; // Cuentas × Hojas = 10 sub-sub-accounts, one per line
// The fixed day serves as the clock of the service path and as every date the bare path writes, so
// both paths produce the same dates.
const QDate Dia(2026, 3, 10);

// The office, a supplier on credit, the products and an EDIFICACION work whose tree has the
// 10 leaves.
void carga(Database& db) {
    // All of the setup is committed at once before either timed path starts.
    Transaction t(db);
    // VAT 16 and digit counts 6/3/2 for account, sub-account and sub-sub-account. These match the
    // codes used below: cod(…, 6), "001" and cod(h, 2).
    db.execute(L("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, CiaDefault, OficinaDefault, SICDigitosCuenta, "
                 "SICDigitosSubCuenta, SICDigitosSubSubCuenta) VALUES ('KRV', 16, 'PESOS', 'CIA1', '01', 6, 3, 2)"));
    // Document counters start at 0. The service path later sets FolioRecepcion itself.
    db.execute(L("INSERT INTO KRVOficina (Clave, Nombre, FolioOrdenCompra, FolioRecepcion, FolioRecepcionPago) "
                 "VALUES ('01', 'CENTRO', 0, 0, 0)"));
    // The supplier starts with zero balances, and the bare path adds and then subtracts 1160 per
    // cycle.
    db.execute(L("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo, IvaDefault, RetencionIva, RetencionISR, "
                 "FormaPago, SaldoPesos, SaldoDolares, SaldoEuros) VALUES ('01', '0001', 'PROVEEDOR', 1, 16, 0, 0, "
                 "'Transferencia', 0, 0, 0)"));
    db.execute(L("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto) VALUES ('01', '0001', "
                 "'OBRA', 'EDIFICACION', 'ACTIVA', 100000000)"));
    // Products 000001 to 000010, one per order line, are written to both product tables.
    for (int i = 1; i <= Lineas; ++i) {
        db.execute(L("INSERT INTO KRVProducto (Codigo, Nombre, Servicio, UltimoCosto) VALUES (?, 'PRODUCTO', 0, 50)"),
                   {cod(i, 6)});
        db.execute(L("INSERT INTO QALProducto (Codigo, UltimoCosto) VALUES (?, 50)"), {cod(i, 6)});
    }
    // Accounts 000100 and 000200, each with sub-account 001 and leaves 01 to 05, make up the 10
    // leaves.
    for (int c = 1; c <= Cuentas; ++c) {
        db.execute(L("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES ('01', '0001', ?, 'CUENTA')"),
                   {cod(c * 100, 6)});
        db.execute(L("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre) VALUES ('01', '0001', ?, "
                     "'001', 'SUBCUENTA')"),
                   {cod(c * 100, 6)});
        for (int h = 1; h <= Hojas; ++h)
            db.execute(L("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre) "
                         "VALUES ('01', '0001', ?, '001', ?, 'PARTIDA')"),
                       {cod(c * 100, 6), cod(h, 2)});
    }
    t.commit();
}

// The order as the command line reads it: 10 lines of 116.00 with VAT, each leaf charged 116.00.
QJsonObject documento(int n) {
    // Each line is 2 × 50.00 = 100.00 plus 16% VAT, or 116.00. Ten lines total 1160.00, the same
    // as ten leaves of 116.00, so the distribution matches the order total. Referencia COT-n makes
    // each cycle's order distinct.
    QJsonArray lineas, cuentas, subs, hojas;
    for (int i = 1; i <= Lineas; ++i)
        lineas.append(QJsonObject{{L("Producto"), cod(i, 6)},
                                  {L("Nombre"), L("PRODUCTO")},
                                  {L("Cantidad"), 2},
                                  {L("Costo"), L("50.00")},
                                  {L("PorcIva"), 16}});
    for (int c = 1; c <= Cuentas; ++c) {
        const QString cuenta = cod(c * 100, 6);
        cuentas.append(QJsonObject{{L("Cuenta"), cuenta}, {L("Nombre"), L("CUENTA")}});
        subs.append(QJsonObject{{L("Cuenta"), cuenta}, {L("SubCuenta"), L("001")}, {L("Nombre"), L("SUBCUENTA")}});
        for (int h = 1; h <= Hojas; ++h)
            hojas.append(QJsonObject{{L("Cuenta"), cuenta},
                                     {L("SubCuenta"), L("001")},
                                     {L("SubSubCuenta"), cod(h, 2)},
                                     {L("Nombre"), L("PARTIDA")},
                                     {L("Monto"), L("116.00")}});
    }
    return QJsonObject{{L("Cia"), L("CIA1")},
                       {L("Oficina"), L("01")},
                       {L("Proveedor"), L("0001")},
                       {L("ProveedorNombre"), L("PROVEEDOR")},
                       {L("Referencia"), QStringLiteral("COT-%1").arg(n)},
                       {L("Obra"), L("0001")},
                       {L("TipoObra"), L("EDIFICACION")},
                       {L("KRVOCD"), lineas},
                       {L("KRVOCCuenta"), cuentas},
                       {L("KRVOCSubCuenta"), subs},
                       {L("KRVOCSubSubCuenta"), hojas}};
}

// Answers every confirmation with yes so processes run unattended. It keeps the last message or
// error in `ultimo`, which is appended to the exception text when a stage fails.
class SiUiPort : public UiPort {
  public:
    void message(const QString& t) override { ultimo = t; }
    void error(const QString& t) override { ultimo = t; }
    bool confirm(const QString&, const QString& = QString()) override { return true; }
    void beep() override {}
    int choose(const QString&, const QStringList&) override { return -1; }
    void wait(int) override {}
    QString ultimo;
};

// The prepared statements that write a reception of the whole order (header, lines and its
// distribution over the same leaves), shared by both paths: the reception has no capture rules
// of its own on this path, so both write it alike.
struct EscribeRecepcion {
    // The statements are prepared once and rebound on every call. The header holds 1000 + 160 =
    // 1160, each account and sub-account 580 (five leaves of 116), and each leaf 116.
    Database& db;
    QSqlQuery c, d, o, c1, c2, c3;
    explicit EscribeRecepcion(Database& base)
        : db(base),
          c(db.prepare(L("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, "
                         "Estatus, SubTotal, Iva, Total, Pagado, Saldo, Moneda, Paridad, Plazo, Fecha, Factura, Area, "
                         "TipoObra, Obra, Liga, Contrato, MontoCuentas) VALUES ('CIA1', '01', ?, ?, '0001', "
                         "'PROVEEDOR', 0, 'Pendiente', 1000, 160, 1160, 0, 0, 'PESOS', 1, 30, ?, ?, 'OBRA', "
                         "'EDIFICACION', '0001', 'OBRA', '', 1160)"))),
          d(db.prepare(L("INSERT INTO KRVRecD (Cia, Oficina, NumRec, Orden, Producto, Nombre, Cantidad, Costo, PorcIva, "
                         "Proveedor, NumOC) VALUES ('CIA1', '01', ?, ?, ?, 'PRODUCTO', 2, 50, 16, '0001', ?)"))),
          o(db.prepare(L("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, NumOC, Monto) VALUES ('CIA1', '01', ?, "
                         "'0001', ?, 1160)"))),
          c1(db.prepare(L("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, NumOC, Monto) VALUES ('CIA1', "
                          "'01', ?, '0001', ?, ?, 580)"))),
          c2(db.prepare(L("INSERT INTO KRVRecSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, NumOC, Monto) "
                          "VALUES ('CIA1', '01', ?, '0001', ?, '001', ?, 580)"))),
          c3(db.prepare(L("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, "
                          "SubSubCuenta, Num, Nombre, NumOC, Monto, TipoCambio) VALUES ('CIA1', '01', ?, '0001', ?, "
                          "'001', ?, 1, 'PARTIDA', ?, 116, 1)"))) {}
    // Binds values by position in the order of the statement's ? marks, then runs the query
    // through the Database with the given name.
    void corre(QSqlQuery& q, const QVariantList& v, const char* sql) {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        db.run(q, L(sql));
    }
    // One reception is 1 header + 10 lines + 1 work row + 2 × (account + sub-account + 5 leaves) =
    // 26 statements. The caller owns the transaction.
    void escribe(int numRec, int numOC) {
        corre(c, {numRec, numOC, Dia, QStringLiteral("F-%1").arg(numRec)}, "KRVRecC");
        for (int l = 1; l <= Lineas; ++l)
            corre(d, {numRec, l, cod(l, 6), numOC}, "KRVRecD");
        corre(o, {numRec, numOC}, "KRVRecObra");
        for (int cc = 1; cc <= Cuentas; ++cc) {
            corre(c1, {numRec, cod(cc * 100, 6), numOC}, "KRVRecCuenta");
            corre(c2, {numRec, cod(cc * 100, 6), numOC}, "KRVRecSubCuenta");
            for (int h = 1; h <= Hojas; ++h)
                corre(c3, {numRec, cod(cc * 100, 6), cod(h, 2), numOC}, "KRVRecSubSubCuenta");
        }
    }
};

// Seconds spent in each stage of the path through the rules and services.
struct Etapas {
    // Each field accumulates seconds across all cycles, so dividing the cycle count by a field
    // gives that stage's rate.
    double orden = 0, procesoOrden = 0, recepcion = 0, procesoRecepcion = 0, pago = 0;
    double total() const { return orden + procesoOrden + recepcion + procesoRecepcion + pago; }
};

// Runs each cycle through the document, process and payment services on a context whose
// parameters, user and clock are set here.
Etapas porServicios(Database& db, const QString& folder, int ciclos) {
    SiUiPort port;
    AppContext ctx(db, port, folder);
    CargaParametros(ctx);
    // The user is set after the parameters load: an administrator on EDIFICACION works with every
    // access flag at '1'.
    ctx.usuario.UserId = ctx.usuario.Usuario = L("BENCH");
    ctx.usuario.Tipo = L("ADMINISTRADOR");
    ctx.usuario.TipoObra = L("EDIFICACION");
    ctx.usuario.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));
    // Fixes the clock to 10:00 on Dia, so every date the services stamp matches the bare path.
    ctx.reloj.setPcClock([] { return QDateTime(Dia, QTime(10, 0)); });
    EscribeRecepcion escribe(db);
    Etapas e;
    QElapsedTimer t;
    // Adds the time since the last start or restart and restarts the timer, so consecutive calls
    // split one cycle into back-to-back stages with no gap.
    const auto etapa = [&t](double* s) {
        *s += double(t.nsecsElapsed()) / 1e9;
        t.restart();
    };
    for (int i = 1; i <= ciclos; ++i) {
        t.start();
        // The order goes through the same JSON capture as the command line. Positions 0 to 2 of
        // r.clave hold Cia, Oficina and NumOC, as read on the next lines.
        const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, DocumentoOrden(), documento(i));
        if (!r.ok) throw DbError(DbError::Kind::Other, L("Orden no grabada: ") + r.error + port.ultimo);
        const ClaveOrden oc{r.clave.value(0).toString(), r.clave.value(1).toString(), r.clave.value(2).toInt()};
        etapa(&e.orden);
        if (!ProcesaOC(ctx, oc)) throw DbError(DbError::Kind::Other, L("Orden no procesada: ") + port.ultimo);
        etapa(&e.procesoOrden);
        // Receptions are numbered 1 to ciclos here. The bare path starts at 100001, which the
        // final count relies on with NumRec < 100000.
        const ClaveRecepcion rec{L("CIA1"), L("01"), i};
        {
            Transaction tr(db);
            escribe.escribe(i, oc.NumOC);
            // Keeps the office's reception counter in step with the numbers written by hand above.
            db.execute(L("UPDATE KRVOficina SET FolioRecepcion = ? WHERE Clave = '01'"), {i});
            tr.commit();
        }
        etapa(&e.recepcion);
        // Processed on credit, so a scheduled payment is expected for it.
        if (!ProcesaRecepcion(ctx, rec, FormaProceso::Credito))
            throw DbError(DbError::Kind::Other, L("Recepción no procesada: ") + port.ultimo);
        etapa(&e.procesoRecepcion);
        // Takes the lowest payment number still 'Programado' for this reception.
        const int pago = db.scalar(L("SELECT MIN(Pago) FROM KRVRecPago WHERE Cia = 'CIA1' AND Oficina = '01' AND "
                                     "NumRec = ? AND Estatus = 'Programado'"),
                                   {i})
                             .toInt();
        DatosProceso d;
        // Pays the full 1160.00 total, expressed in Money's internal units.
        d.monto = Money::fromUnits(1160 * Money::Scale);
        if (!ProcesaPago(ctx, {rec, pago}, d))
            throw DbError(DbError::Kind::Other, L("Pago no procesado: ") + port.ultimo);
        etapa(&e.pago);
    }
    return e;
}

// Seconds for the same rows written by prepared statements alone: the order, its processed
// state, the reception and its processed state, the paid payment, the supplier's ledger and
// balance, the order lines received; one transaction per stage as on the other path.
Etapas crudo(Database& db, int ciclos) {
    // Order numbers start at 100001, so these rows never collide with the 1 to ciclos of the
    // service path on the same database.
    QSqlQuery h = db.prepare(L("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
                               "SubTotal, Iva, Total, Referencia, Moneda, Tipo, Paridad, Obra, Liga, MontoCuentas, "
                               "TipoObra) VALUES ('CIA1', '01', ?, '0001', 'PROVEEDOR', 0, 'NP', 1000, 160, 1160, ?, "
                               "'PESOS', 'COTIZACION', 1, '0001', 'OBRA', 1160, 'EDIFICACION')"));
    QSqlQuery d = db.prepare(L("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Costo, "
                               "PorcIva, Proveedor) VALUES ('CIA1', '01', ?, ?, ?, 'PRODUCTO', 2, 50, 16, '0001')"));
    QSqlQuery c1 = db.prepare(L("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Nombre, Monto, Obra) VALUES "
                                "('CIA1', '01', ?, ?, 'CUENTA', 580, '0001')"));
    QSqlQuery c2 = db.prepare(L("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Nombre, Monto, "
                                "Obra) VALUES ('CIA1', '01', ?, ?, '001', 'SUBCUENTA', 580, '0001')"));
    QSqlQuery c3 = db.prepare(L("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, "
                                "Num, Nombre, Monto, Obra) VALUES ('CIA1', '01', ?, ?, '001', ?, 1, 'PARTIDA', 116, "
                                "'0001')"));
    // The status strings written here mirror those the service path is expected to leave.
    QSqlQuery p = db.prepare(L("UPDATE KRVOCC SET Procesada = 1, Estatus = 'No Recibido', Tipo = 'ORD.COMPRA' WHERE "
                               "Cia = 'CIA1' AND Oficina = '01' AND NumOC = ?"));
    QSqlQuery pd = db.prepare(L("UPDATE KRVOCD SET Facturado = 0, Pendiente = 116 WHERE Cia = 'CIA1' AND Oficina = '01' "
                                "AND NumOC = ?"));
    QSqlQuery pr = db.prepare(L("UPDATE KRVRecC SET Procesada = 1, Estatus = 'No Pagada', Tipo = 'Crédito', Saldo = "
                                "Total WHERE Cia = 'CIA1' AND Oficina = '01' AND NumRec = ?"));
    QSqlQuery rd = db.prepare(L("UPDATE KRVOCD SET Facturado = 116, Pendiente = 0 WHERE Cia = 'CIA1' AND Oficina = '01' "
                                "AND NumOC = ?"));
    QSqlQuery st = db.prepare(L("UPDATE KRVOCC SET Estatus = 'Tot.Recibido' WHERE Cia = 'CIA1' AND Oficina = '01' AND "
                                "NumOC = ?"));
    QSqlQuery pg = db.prepare(L("INSERT INTO KRVRecPago (Cia, Oficina, NumRec, Pago, Tipo, Estatus, Monto, Fecha, "
                                "Moneda, Paridad) VALUES ('CIA1', '01', ?, 1, 'PAGO', 'Programado', 1160, ?, 'PESOS', "
                                "1)"));
    // Used twice per cycle: a RECEPCION charge of 1160 and then a PAGO credit of 1160. Likewise sp
    // adds and then removes 1160, so the supplier balance returns to where it was.
    QSqlQuery ms = db.prepare(L("INSERT INTO KRVProveedorMS (Oficina, Proveedor, Tipo, Recepcion, Monto, Cargo, Abono, "
                                "Fecha) VALUES ('01', '0001', ?, ?, 1160, ?, ?, ?)"));
    QSqlQuery sp = db.prepare(L("UPDATE KRVProveedor SET SaldoPesos = SaldoPesos + ? WHERE Oficina = '01' AND Clave = "
                                "'0001'"));
    QSqlQuery pp = db.prepare(L("UPDATE KRVRecPago SET Estatus = 'Pagado', FormaPago = 'Transferencia' WHERE Cia = "
                                "'CIA1' AND Oficina = '01' AND NumRec = ? AND Pago = 1"));
    QSqlQuery rp = db.prepare(L("UPDATE KRVRecC SET Estatus = 'Tot.Pagada', Pagado = Total, Saldo = 0 WHERE Cia = "
                                "'CIA1' AND Oficina = '01' AND NumRec = ?"));
    // The same reception writer as the service path, so the reception stage costs the same on both
    // paths.
    EscribeRecepcion escribe(db);
    const auto corre = [&](QSqlQuery& q, const QVariantList& v, const char* sql) {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        db.run(q, L(sql));
    };
    Etapas e;
    QElapsedTimer t;
    const auto etapa = [&t](double* s) {
        *s += double(t.nsecsElapsed()) / 1e9;
        t.restart();
    };
    for (int i = 1; i <= ciclos; ++i) {
        const int num = 100000 + i;
        // The timer restarts at each cycle's start; etapa then closes each of the five stages in
        // turn.
        t.start();
        {
            Transaction tr(db);
            corre(h, {num, QStringLiteral("COT-%1").arg(num)}, "KRVOCC");
            for (int l = 1; l <= Lineas; ++l)
                corre(d, {num, l, cod(l, 6)}, "KRVOCD");
            for (int c = 1; c <= Cuentas; ++c) {
                corre(c1, {num, cod(c * 100, 6)}, "KRVOCCuenta");
                corre(c2, {num, cod(c * 100, 6)}, "KRVOCSubCuenta");
                for (int hh = 1; hh <= Hojas; ++hh)
                    corre(c3, {num, cod(c * 100, 6), cod(hh, 2)}, "KRVOCSubSubCuenta");
            }
            tr.commit();
        }
        etapa(&e.orden);
        {
            Transaction tr(db);
            corre(p, {num}, "UPDATE KRVOCC");
            corre(pd, {num}, "UPDATE KRVOCD");
            tr.commit();
        }
        etapa(&e.procesoOrden);
        {
            Transaction tr(db);
            // The same number serves as both NumRec and NumOC.
            escribe.escribe(num, num);
            tr.commit();
        }
        etapa(&e.recepcion);
        {
            Transaction tr(db);
            corre(pr, {num}, "UPDATE KRVRecC");
            corre(rd, {num}, "UPDATE KRVOCD");
            corre(st, {num}, "UPDATE KRVOCC");
            // The payment is dated 30 days after Dia, matching the 30-day term written in the
            // reception header.
            corre(pg, {num, Dia.addDays(30)}, "KRVRecPago");
            corre(ms, {L("RECEPCION"), cod(num, 6), 1160, 0, Dia}, "KRVProveedorMS");
            corre(sp, {1160}, "UPDATE KRVProveedor");
            tr.commit();
        }
        etapa(&e.procesoRecepcion);
        {
            Transaction tr(db);
            corre(pp, {num}, "UPDATE KRVRecPago");
            corre(rp, {num}, "UPDATE KRVRecC");
            corre(ms, {L("PAGO"), cod(num, 6), 0, 1160, Dia}, "KRVProveedorMS");
            corre(sp, {-1160}, "UPDATE KRVProveedor");
            tr.commit();
        }
        etapa(&e.pago);
    }
    return e;
}

// Prints cycles per second for each path and the time ratio services/bare. For example, 40 cycles
// in 2 s shows 20.0/s, and a ratio of 3.00 means the services took three times as long.
void linea(const char* nombre, double servicios, double crudo, int ciclos) {
    std::printf("  %-22s %9.1f/s %9.1f/s %8.2f\n", nombre, servicios > 0 ? ciclos / servicios : 0.0,
                crudo > 0 ? ciclos / crudo : 0.0, crudo > 0 ? servicios / crudo : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    krv3::registraModulos();
    // "dinero" and 40 go to ejecutaBench; the lambda gets the backend choice, the opened base, the
    // temporary folder and the cycle count.
    return ejecutaBench(L("dinero"), 40, [](bool pg, Base& b, QTemporaryDir& dir, int ciclos) {
        carga(*b.db);
        // Both paths share one database loaded once, with the service path first; their document
        // numbers do not overlap.
        const Etapas s = porServicios(*b.db, dir.path(), ciclos);
        const Etapas c = crudo(*b.db, ciclos);
        // What the service path left: every reception paid, the supplier owing nothing.
        const qint64 pagadas = b.db->scalar(L("SELECT COUNT(*) FROM KRVRecC WHERE Estatus = 'Tot.Pagada' AND NumRec < "
                                              "100000"))
                                   .toLongLong();
        // Only one work was loaded, so this reads that work's exercised amount.
        const double ejercido = b.db->scalar(L("SELECT Ejercido FROM KRVObra")).toDouble();
        std::printf("%-10s %d orders of %d lines -> credit reception -> paid (%lld paid, exercised %.2f):\n",
                    pg ? "postgresql" : "sqlite", ciclos, Lineas, pagadas, ejercido);
        std::printf("  %-22s %11s %11s %8s\n", "stage", "services", "bare", "ratio");
        linea("order capture", s.orden, c.orden, ciclos);
        linea("order processing", s.procesoOrden, c.procesoOrden, ciclos);
        linea("reception rows", s.recepcion, c.recepcion, ciclos);
        linea("reception processing", s.procesoRecepcion, c.procesoRecepcion, ciclos);
        linea("payment", s.pago, c.pago, ciclos);
        linea("whole path", s.total(), c.total(), ciclos);
        if (s.total() > 0)
            std::printf("  share of the service time: order %.0f%%, order processing %.0f%%, reception %.0f%%, "
                        "reception processing %.0f%%, payment %.0f%%\n",
                        100 * s.orden / s.total(), 100 * s.procesoOrden / s.total(), 100 * s.recepcion / s.total(),
                        100 * s.procesoRecepcion / s.total(), 100 * s.pago / s.total());
        // The run fails unless every reception of the service path reached Tot.Pagada.
        if (pagadas != ciclos) {
            std::fprintf(stderr, "only %lld of %d receptions paid\n", pagadas, ciclos);
            return 1;
        }
        return 0;
    });
}
