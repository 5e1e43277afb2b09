// Orders per second: an order of 20 lines distributed over 20 sub-sub-accounts of a work, posted
// through the record rules (numbers, line totals, roll-ups), processed (checks, processed state,
// pending amounts, the work's committed amounts), beside bare prepared statements writing the
// same rows and the same processed state without any rule or refresh.
// Usage: krv3_bench_orden sqlite [ORDERS] | krv3_bench_orden pg CONNINFO_ENV_VAR [ORDERS]
#include "bench/BaseBench.h"
#include "core/app/ListaModulos.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/Database.h"
#include "core/data/DocumentoJson.h"
#include "core/data/UiPort.h"
#include "core/orders/DocumentoOrden.h"
#include "core/orders/ProcesosOrden.h"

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

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Zero-pads to a minimum width, so cod(7, 6) gives "000007"; a number with more digits than the
// width is not truncated.
QString cod(int n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

constexpr int Lineas = 20;
constexpr int Cuentas = 4;
// With 4 accounts of 5 leaves each, there are 20 leaves, one per order line.
constexpr int Hojas = 5; // Cuentas × Hojas = 20 sub-sub-accounts

// Everything an order needs: the office, a supplier, and an EDIFICACION work whose tree has the
// 20 leaves.
void carga(Database& db) {
    Transaction t(db);
    // The digit widths 6, 3 and 2 are the widths the codes below use for account ("000100"),
    // sub-account ("001") and sub-sub-account ("01").
    db.execute(L("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, CiaDefault, OficinaDefault, SICDigitosCuenta, "
                 "SICDigitosSubCuenta, SICDigitosSubSubCuenta) VALUES ('KRV', 16, 'PESOS', 'CIA1', '01', 6, 3, 2)"));
    db.execute(L("INSERT INTO KRVOficina (Clave, Nombre, FolioOrdenCompra) VALUES ('01', 'CENTRO', 0)"));
    db.execute(L("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo, IvaDefault, RetencionIva, RetencionISR) "
                 "VALUES ('01', '0001', 'PROVEEDOR', 1, 16, 0, 0)"));
    // The work's type matches ctx.usuario.TipoObra and the order's TipoObra, both set to
    // EDIFICACION.
    db.execute(L("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto) VALUES ('01', '0001', "
                 "'OBRA', 'EDIFICACION', 'ACTIVA', 100000000)"));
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

// The order as the command line reads it: 20 lines of 116.00 with VAT, and each of the 20
// leaves charged 116.00.
QJsonObject documento(int n) {
    // Each line is 2 × 50.00 = 100.00 plus 16% VAT, so 116.00. The 20 lines total 2,320.00, which
    // is exactly the 20 leaves of 116.00, so the distribution equals the order.
    QJsonArray lineas, cuentas, subs, hojas;
    for (int i = 1; i <= Lineas; ++i)
        lineas.append(QJsonObject{{L("Producto"), cod(i, 6)},
                                  {L("Nombre"), L("PRODUCTO")},
                                  {L("Cantidad"), 2},
                                  {L("Costo"), L("50.00")},
                                  {L("PorcIva"), 16}});
    // Every account has a single sub-account "001" holding its five leaves, matching the tree
    // carga builds.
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

// Answers yes to every confirmation and picks nothing from a choice. It keeps only the last
// message or error, which is then appended to the failure text.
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

// Seconds for `ordenes` orders through the rules and the processing service; *proceso receives
// the part of it spent processing.
double porReglas(Database& db, const QString& folder, int ordenes, double* proceso) {
    SiUiPort port;
    AppContext ctx(db, port, folder);
    CargaParametros(ctx);
    ctx.usuario.UserId = ctx.usuario.Usuario = L("BENCH");
    ctx.usuario.Tipo = L("ADMINISTRADOR");
    ctx.usuario.TipoObra = L("EDIFICACION");
    // Fills the access string with '1' to the full RegUsuario::AccessLength.
    ctx.usuario.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));
    QElapsedTimer t;
    // t covers the whole loop, including building each JSON document; p below covers only
    // ProcesaOC.
    t.start();
    qint64 ns = 0;
    for (int i = 1; i <= ordenes; ++i) {
        const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, DocumentoOrden(), documento(i));
        // A rejected order stops the run, with the rule's error followed by the last text the port
        // received.
        if (!r.ok) throw DbError(DbError::Kind::Other, L("Orden no grabada: ") + r.error + port.ultimo);
        // Key positions 0, 1 and 2 are read as company, office and order number to address the
        // order to process.
        const ClaveOrden oc{r.clave.value(0).toString(), r.clave.value(1).toString(), r.clave.value(2).toInt()};
        QElapsedTimer p;
        p.start();
        if (!ProcesaOC(ctx, oc)) throw DbError(DbError::Kind::Other, L("Orden no procesada: ") + port.ultimo);
        ns += p.nsecsElapsed();
    }
    *proceso = double(ns) / 1e9;
    return double(t.nsecsElapsed()) / 1e9;
}

// Seconds for the same rows written by prepared statements alone, one transaction per order.
double crudo(Database& db, int ordenes) {
    // The totals are fixed to match documento: SubTotal 2,000, VAT 320, total 2,320.
    QSqlQuery h = db.prepare(L("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
                               "SubTotal, Iva, Total, Referencia, Moneda, Tipo, Paridad, Obra, Liga, MontoCuentas, "
                               "TipoObra) VALUES ('CIA1', '01', ?, '0001', 'PROVEEDOR', 0, 'NP', 2000, 320, 2320, ?, "
                               "'PESOS', 'COTIZACION', 1, '0001', 'OBRA', 2320, 'EDIFICACION')"));
    QSqlQuery d = db.prepare(L("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Costo, "
                               "PorcIva, Proveedor) VALUES ('CIA1', '01', ?, ?, ?, 'PRODUCTO', 2, 50, 16, '0001')"));
    // 580 is one account's five leaves of 116; the sub-account below carries the same amount.
    QSqlQuery c1 = db.prepare(L("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Nombre, Monto, Obra) VALUES "
                                "('CIA1', '01', ?, ?, 'CUENTA', 580, '0001')"));
    QSqlQuery c2 = db.prepare(L("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Nombre, Monto, "
                                "Obra) VALUES ('CIA1', '01', ?, ?, '001', 'SUBCUENTA', 580, '0001')"));
    QSqlQuery c3 = db.prepare(L("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, "
                                "Num, Nombre, Monto, Obra) VALUES ('CIA1', '01', ?, ?, '001', ?, 1, 'PARTIDA', 116, "
                                "'0001')"));
    // These two updates are the bare counterpart of processing: state, status and type on the
    // header, and 116 pending on each line.
    QSqlQuery p = db.prepare(L("UPDATE KRVOCC SET Procesada = 1, Estatus = 'No Recibido', Tipo = 'ORD.COMPRA' WHERE "
                               "Cia = 'CIA1' AND Oficina = '01' AND NumOC = ?"));
    QSqlQuery pd = db.prepare(L("UPDATE KRVOCD SET Facturado = 0, Pendiente = 116 WHERE Cia = 'CIA1' AND Oficina = '01' "
                                "AND NumOC = ?"));
    // Binds the values by position in list order and hands the statement to run along with the
    // label string.
    const auto corre = [&](QSqlQuery& q, const QVariantList& v, const char* sql) {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        db.run(q, L(sql));
    };
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= ordenes; ++i) {
        // Bare orders are numbered from 100,001 so they stay apart from rule-posted orders in the
        // count at the end.
        const int num = 100000 + i;
        // One transaction per order; the commit closes the unit being timed.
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
        corre(p, {num}, "UPDATE KRVOCC");
        corre(pd, {num}, "UPDATE KRVOCD");
        tr.commit();
    }
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    krv3::registraModulos();
    return ejecutaBench(L("orden"), 40, [](bool pg, Base& b, QTemporaryDir& dir, int ordenes) {
        carga(*b.db);
        double sProceso = 0;
        // Rules run first and bare statements second, on the same database.
        const double sReglas = porReglas(*b.db, dir.path(), ordenes, &sProceso);
        const double sCrudo = crudo(*b.db, ordenes);
        const qint64 procesadas =
            b.db->scalar(L("SELECT COUNT(*) FROM KRVOCC WHERE Procesada = 1 AND NumOC < 100000")).toLongLong();
        // Only one work is loaded, so the scalar is that work's committed amount after all the
        // orders.
        const double comprometido = b.db->scalar(L("SELECT Comprometido FROM KRVObra")).toDouble();
        std::printf("%-10s %d orders of %d lines and %d sub-sub-accounts (%lld processed, committed %.2f):\n",
                    pg ? "postgresql" : "sqlite", ordenes, Lineas, Cuentas * Hojas, procesadas, comprometido);
        std::printf("  rules, processing and refreshes: %8.1f orders/s\n", ordenes / sReglas);
        std::printf("    of which processing:           %8.1f orders/s\n", ordenes / sProceso);
        std::printf("  bare prepared statements:        %8.1f orders/s\n", ordenes / sCrudo);
        // Returns 0 instead of dividing when the bare time is zero.
        std::printf("  ratio rules/bare (time):         %8.2f\n", sCrudo > 0 ? sReglas / sCrudo : 0.0);
        return 0;
    });
}
