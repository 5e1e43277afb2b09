// Posts and deletes budget entries on the works of a database, change orders on the leaves of its
// open contracts, the contract windows' recalculations (one contract, every contract, the refresh
// against budgets), purchase orders (added, processed, cancelled, their balances released) and their
// receptions (processed to cash or credit, cancelled, paid), through the same record rules and
// services the editors use, until it is killed.
// bench/kill-test.sh kills it at random moments and then asks `krv3-admin verify` whether every
// work's and contract's totals still match the rows below them.
// With --fixed N it instead takes N whole documents through their life, one after the other: an
// order stored and processed, the supplier's invoice of the whole order received and processed to
// credit, and its scheduled payment paid; a step that fails (a deadlock with another client, say)
// is tried again, and the exit code tells whether all N got through.
// Usage: krv3_carga_presupuesto sqlite FILE | krv3_carga_presupuesto pg CONNINFO_ENV_VAR [SCHEMA]
//        [--fixed N]
#include "core/app/ListaModulos.h"
#include "core/contracts/ActualizaContratos.h"
#include "core/contracts/ProcesosContrato.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/DocumentoJson.h"
#include "core/orders/DocumentoOrden.h"
#include "core/orders/ProcesosOrden.h"
#include "core/payments/PagosRecepcion.h"
#include "core/receptions/DocumentoRecepcion.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "core/works/ObraRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>

using namespace krv3;

namespace {
// Builds a QString from UTF-8 bytes; main uses it for its SQL text, its argument checks and the
// budget column names.
QString L(const char* s) {
    return QString::fromUtf8(s);
}
// A leaf of a work's budget: the five key columns main reads for it, the work's start date and the
// number of days the work spans, from which each budget entry draws a date.
struct Hoja {
    QString oficina, obra, cuenta, subcuenta, subsubcuenta;
    QDate inicio;
    // Kept at one or more because main passes it to rng->bounded, and main clamps it to one when
    // the end date is on or before the start.
    int dias = 1;
};
// A leaf of an open contract: the key columns of KRVContratoSubSubCuenta.
using HojaContrato = QVariantList;
// The order matters: procesoContrato reads positions 0 to 2 as the contract key, and ordenDeCambio
// pairs each name with the value at the same index of a HojaContrato, which main fills in this
// order from its SELECT.
const QStringList ClaveHojaContrato = {QStringLiteral("Cia"),       QStringLiteral("Oficina"),
                                       QStringLiteral("Contrato"),  QStringLiteral("Obra"),
                                       QStringLiteral("Cuenta"),    QStringLiteral("SubCuenta"),
                                       QStringLiteral("SubSubCuenta")};

// Adds a change order to the leaf, or deletes one of its change orders when it has a few.
// One of the contract windows' recalculations, on the leaf's contract or on every contract.
void procesoContrato(AppContext& ctx, const HojaContrato& h, QRandomGenerator* rng) {
    // The first three key columns (Cia, Oficina, Contrato) name the contract the leaf belongs to.
    const ClaveContrato k{h.value(0).toString(), h.value(1).toString(), h.value(2).toString()};
    // Four equally likely cases: 0, 1 and 3 work on this leaf's contract, while 2 ignores the key
    // and recalculates every contract.
    switch (rng->bounded(4)) {
    case 0:
        RecalculaComprometidoContrato(ctx, k);
        break;
    case 1:
        RecalculaEjercidoContrato(ctx, k);
        break;
    case 2:
        RecalculaComprometidoContratos(ctx);
        break;
    default:
        ActualizaContratos(ctx, {k});
        break;
    }
}

// Builds "Cia = ? AND Oficina = ? AND ..." from the seven key names, bound by position to h, so
// the dataset holds only this leaf's change orders.
void ordenDeCambio(AppContext& ctx, const HojaContrato& h, QRandomGenerator* rng) {
    QStringList donde;
    for (const QString& c : ClaveHojaContrato)
        donde << c + QStringLiteral(" = ?");
    Dataset ds(ctx, QStringLiteral("KRVContratoSubSubCuentaA"));
    ds.open(donde.join(QStringLiteral(" AND ")), h);
    // Deletes only when the leaf already has three or more change orders, and then half the time,
    // so deleting never takes a leaf below two; with two or fewer it always appends.
    if (ds.recordCount() > 2 && rng->bounded(2) == 0) {
        // bounded(count) picks an index from 0 to count - 1, e.g. 0 to 4 for five rows.
        ds.moveTo(rng->bounded(ds.recordCount()));
        ds.remove();
        return;
    }
    ds.append();
    // Copies the leaf key into the new row by index, which relies on h being in
    // ClaveHojaContrato's order.
    for (int i = 0; i < ClaveHojaContrato.size(); ++i)
        ds.setValue(ClaveHojaContrato[i], h[i]);
    ds.setValue(QStringLiteral("Fecha"), QDate(2026, 6, 1));
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("CARGA"));
    // The amount can be negative or positive; bounded excludes its upper bound.
    ds.setMoney(QStringLiteral("MontoAgregado"), Money::fromUnits(rng->bounded(-5000000, 10000000)));
    ds.post();
}
// A leaf of a work that takes purchase orders, with a supplier of its office.
struct HojaOrden {
    // proveedor is the lowest active supplier key of the leaf's office, as main's query picks it.
    QString oficina, obra, cuenta, subcuenta, subsubcuenta, proveedor;
};

// The supplier's invoice of the whole order: one line and the order's amount on its leaf, stored,
// processed to cash or to credit and then, now and then, cancelled or paid.
void recepcion(AppContext& ctx, const HojaOrden& h, const ClaveOrden& oc, const QString& importe,
               const QString& motivo, QRandomGenerator* rng) {
    // Adds the work to each distribution row, since every KRVRec level row here carries Obra.
    const auto obra = [&](QJsonObject o) {
        o.insert(QStringLiteral("Obra"), h.obra);
        return o;
    };
    // Area is read from the stored order so the invoice carries the order's own area; Factura
    // takes a random number so repeated invoices of one supplier usually differ.
    QJsonObject doc{
        {QStringLiteral("Oficina"), h.oficina},
        {QStringLiteral("Proveedor"), h.proveedor},
        {QStringLiteral("Factura"), QStringLiteral("K-%1").arg(rng->generate())},
        {QStringLiteral("NumOC"), oc.NumOC},
        {QStringLiteral("Plazo"), 30},
        {QStringLiteral("Area"), ctx.db.scalar(QStringLiteral("SELECT Area FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND "
                                                               "NumOC = ?"),
                                               {oc.Cia, oc.Oficina, oc.NumOC})
                                     .toString()},
        {QStringLiteral("Liga"), QStringLiteral("OBRA")},
        {QStringLiteral("KRVRecD"),
         QJsonArray{QJsonObject{{QStringLiteral("Producto"), QStringLiteral("000001")},
                                {QStringLiteral("Nombre"), QStringLiteral("CARGA")},
                                {QStringLiteral("Cantidad"), 1},
                                {QStringLiteral("Costo"), importe},
                                {QStringLiteral("PorcIva"), 0},
                                {QStringLiteral("RetencionIvaPorc"), 0},
                                {QStringLiteral("RetencionISRPorc"), 0}}}},
        {QStringLiteral("KRVRecObra"), QJsonArray{obra({})}},
        {QStringLiteral("KRVRecCuenta"), QJsonArray{obra({{QStringLiteral("Cuenta"), h.cuenta}})}},
        {QStringLiteral("KRVRecSubCuenta"),
         QJsonArray{obra({{QStringLiteral("Cuenta"), h.cuenta}, {QStringLiteral("SubCuenta"), h.subcuenta}})}},
        {QStringLiteral("KRVRecSubSubCuenta"), QJsonArray{obra({{QStringLiteral("Cuenta"), h.cuenta},
                                                                {QStringLiteral("SubCuenta"), h.subcuenta},
                                                                {QStringLiteral("SubSubCuenta"), h.subsubcuenta},
                                                                {QStringLiteral("Monto"), importe}})}}};
    // Stores the invoice with its detail and distribution arrays as one document; if storing
    // fails, nothing is processed.
    const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, DocumentoRecepcion(), doc);
    if (!r.ok) return;
    // The key comes back as company, office and reception number, the last as an int.
    const ClaveRecepcion rec{r.clave.value(0).toString(), r.clave.value(1).toString(), r.clave.value(2).toInt()};
    // About one invoice in three is processed to cash, the rest to credit.
    const bool contado = rng->bounded(3) == 0;
    if (!ProcesaRecepcion(ctx, rec, contado ? FormaProceso::Contado : FormaProceso::Credito,
                          {QStringLiteral("Efectivo"), QString(), QString()}))
        return;
    // A cash reception stops here: only credit receptions go on to be cancelled or paid.
    if (contado) return;
    // Of the credit receptions, half are cancelled and half have their scheduled payment paid.
    if (rng->bounded(2) == 0) {
        CancelaRecepcion(ctx, rec, motivo);
        return;
    }
    // Takes the first scheduled payment of the reception; with none the function ends without
    // paying.
    QSqlQuery q = ctx.db.exec(QStringLiteral("SELECT Pago, Monto FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND "
                                             "NumRec = ? AND Estatus = 'Programado'"),
                              {rec.Cia, rec.Oficina, rec.NumRec});
    if (!q.next()) return;
    const int pago = q.value(0).toInt();
    DatosProceso datos;
    datos.monto = Money::fromVariant(q.value(1));
    // Ends the read so its result set is not held open while ProcesaPago works on the same
    // database.
    q.finish();
    ProcesaPago(ctx, {rec, pago}, datos);
}

// One purchase order of one line on the leaf, stored and processed; then, now and then, cancelled,
// its balance cancelled or saved, or received. Each step is a transaction of its own, as in the
// editor.
void ordenDeCompra(AppContext& ctx, const HojaOrden& h, const QString& motivo, QRandomGenerator* rng) {
    // The same cost text is the line's cost and the leaf's distribution amount, so the order's
    // whole total lands on the one leaf.
    const QString costo = Money::fromUnits(rng->bounded(10000, 50000000)).toSqlText();
    QJsonObject linea{{QStringLiteral("Producto"), QStringLiteral("000001")},
                      {QStringLiteral("Nombre"), QStringLiteral("CARGA")},
                      {QStringLiteral("Cantidad"), 1},
                      {QStringLiteral("Costo"), costo},
                      {QStringLiteral("PorcIva"), 0},
                      {QStringLiteral("RetencionIvaPorc"), 0},
                      {QStringLiteral("RetencionISRPorc"), 0}};
    // Area OBRA with a distribution row at each of the three account levels places the order on
    // h's leaf.
    QJsonObject doc{{QStringLiteral("Oficina"), h.oficina},
                    {QStringLiteral("Proveedor"), h.proveedor},
                    {QStringLiteral("Obra"), h.obra},
                    {QStringLiteral("Area"), QStringLiteral("OBRA")},
                    {QStringLiteral("Referencia"), QStringLiteral("CARGA-%1").arg(rng->generate())},
                    {QStringLiteral("KRVOCD"), QJsonArray{linea}},
                    {QStringLiteral("KRVOCCuenta"), QJsonArray{QJsonObject{{QStringLiteral("Cuenta"), h.cuenta}}}},
                    {QStringLiteral("KRVOCSubCuenta"),
                     QJsonArray{QJsonObject{{QStringLiteral("Cuenta"), h.cuenta}, {QStringLiteral("SubCuenta"), h.subcuenta}}}},
                    {QStringLiteral("KRVOCSubSubCuenta"),
                     QJsonArray{QJsonObject{{QStringLiteral("Cuenta"), h.cuenta},
                                            {QStringLiteral("SubCuenta"), h.subcuenta},
                                            {QStringLiteral("SubSubCuenta"), h.subsubcuenta},
                                            {QStringLiteral("Monto"), costo}}}}};
    const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, DocumentoOrden(), doc);
    if (!r.ok) return;
    const ClaveOrden oc{r.clave.value(0).toString(), r.clave.value(1).toString(), r.clave.value(2).toInt()};
    // Only a stored and processed order goes on; otherwise the loop simply moves to its next
    // iteration.
    if (!ProcesaOC(ctx, oc)) return;
    // Five equally likely outcomes: 2 and 3 receive the whole order (two in five), 0 cancels it, 1
    // releases the leaf's balance, and 4 leaves it processed and open.
    switch (rng->bounded(5)) {
    case 2:
    case 3:
        recepcion(ctx, h, oc, costo, motivo, rng);
        break;
    case 0:
        CancelaOC(ctx, oc, motivo);
        break;
    case 1:
        // The release names h's leaf; cancelling or saving the balance is chosen one in two.
        LiberaSaldoOC(ctx, oc, {h.cuenta, h.subcuenta, h.subsubcuenta, 1},
                      rng->bounded(2) ? LiberaSaldo::Cancelar : LiberaSaldo::Ahorrar);
        break;
    default:
        break;
    }
}
// A step of a fixed run, tried again while it fails, up to a few times.
template <typename F> bool reintenta(F&& paso) {
    // At most five attempts; a DbError or an Abort counts as a failed attempt just like a false
    // return, while any other exception propagates.
    for (int intento = 0; intento < 5; ++intento) {
        try {
            if (paso()) return true;
        } catch (const DbError&) {
        } catch (const Abort&) {
        }
    }
    // False after the fifth failed attempt, which makes documentoCompleto give up on that
    // document.
    return false;
}

// One document of a fixed run: an order of one line of 100.00 on the leaf, processed; its whole
// invoice received and processed to credit; the scheduled payment paid. False when a step did not
// get through.
bool documentoCompleto(AppContext& ctx, const HojaOrden& h, long n) {
    // A fixed cost, so every document moves the same amount through order, invoice and payment.
    const QString costo = QStringLiteral("100.0000");
    const auto linea = QJsonObject{{QStringLiteral("Producto"), QStringLiteral("000001")},
                                   {QStringLiteral("Nombre"), QStringLiteral("CARGA")},
                                   {QStringLiteral("Cantidad"), 1},
                                   {QStringLiteral("Costo"), costo},
                                   {QStringLiteral("PorcIva"), 0},
                                   {QStringLiteral("RetencionIvaPorc"), 0},
                                   {QStringLiteral("RetencionISRPorc"), 0}};
    // nivel 1 gives Cuenta, 2 adds SubCuenta, 3 adds SubSubCuenta; e.g. cuenta({Monto}, 3) yields
    // the full leaf key with the amount.
    const auto cuenta = [&](QJsonObject o, int nivel) {
        o.insert(QStringLiteral("Cuenta"), h.cuenta);
        if (nivel > 1) o.insert(QStringLiteral("SubCuenta"), h.subcuenta);
        if (nivel > 2) o.insert(QStringLiteral("SubSubCuenta"), h.subsubcuenta);
        return o;
    };
    // Process id plus the document's index make the reference differ between processes running at
    // once and between documents of one run; it is reused as the invoice number.
    const QString referencia = QStringLiteral("FIJA-%1-%2").arg(QCoreApplication::applicationPid()).arg(n);
    const QJsonObject orden{{QStringLiteral("Oficina"), h.oficina},
                            {QStringLiteral("Proveedor"), h.proveedor},
                            {QStringLiteral("Obra"), h.obra},
                            {QStringLiteral("Area"), QStringLiteral("OBRA")},
                            {QStringLiteral("Referencia"), referencia},
                            {QStringLiteral("KRVOCD"), QJsonArray{linea}},
                            {QStringLiteral("KRVOCCuenta"), QJsonArray{cuenta({}, 1)}},
                            {QStringLiteral("KRVOCSubCuenta"), QJsonArray{cuenta({}, 2)}},
                            {QStringLiteral("KRVOCSubSubCuenta"),
                             QJsonArray{cuenta({{QStringLiteral("Monto"), costo}}, 3)}}};
    // Filled only by the attempt that stores the order; the later steps use it.
    ClaveOrden oc;
    if (!reintenta([&] {
            const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, DocumentoOrden(), orden);
            if (r.ok) oc = {r.clave.value(0).toString(), r.clave.value(1).toString(), r.clave.value(2).toInt()};
            return r.ok;
        }))
        return false;
    // Processing is retried as its own step, so a deadlock there does not store the order a second
    // time.
    if (!reintenta([&] { return ProcesaOC(ctx, oc); })) return false;

    const auto obra = [&](QJsonObject o) {
        o.insert(QStringLiteral("Obra"), h.obra);
        return o;
    };
    // Unlike recepcion, Area is fixed to OBRA and the detail reuses the order's line, so the
    // invoice covers the whole order at the same cost.
    const QJsonObject factura{
        {QStringLiteral("Oficina"), h.oficina},
        {QStringLiteral("Proveedor"), h.proveedor},
        {QStringLiteral("Factura"), referencia},
        {QStringLiteral("NumOC"), oc.NumOC},
        {QStringLiteral("Plazo"), 30},
        {QStringLiteral("Area"), QStringLiteral("OBRA")},
        {QStringLiteral("Liga"), QStringLiteral("OBRA")},
        {QStringLiteral("KRVRecD"), QJsonArray{linea}},
        {QStringLiteral("KRVRecObra"), QJsonArray{obra({})}},
        {QStringLiteral("KRVRecCuenta"), QJsonArray{obra(cuenta({}, 1))}},
        {QStringLiteral("KRVRecSubCuenta"), QJsonArray{obra(cuenta({}, 2))}},
        {QStringLiteral("KRVRecSubSubCuenta"), QJsonArray{obra(cuenta({{QStringLiteral("Monto"), costo}}, 3))}}};
    ClaveRecepcion rec;
    if (!reintenta([&] {
            const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, DocumentoRecepcion(), factura);
            if (r.ok) rec = {r.clave.value(0).toString(), r.clave.value(1).toString(), r.clave.value(2).toInt()};
            return r.ok;
        }))
        return false;
    // Credit is what creates the scheduled payment the last step looks for.
    if (!reintenta([&] { return ProcesaRecepcion(ctx, rec, FormaProceso::Credito); })) return false;
    // The lookup sits inside the retried step, so after a failed attempt the scheduled payment is
    // read again.
    return reintenta([&] {
        QSqlQuery q = ctx.db.exec(QStringLiteral("SELECT Pago, Monto FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND "
                                                 "NumRec = ? AND Estatus = 'Programado'"),
                                  {rec.Cia, rec.Oficina, rec.NumRec});
        // Without a scheduled payment the attempt counts as failed and is tried again.
        if (!q.next()) return false;
        const ClavePago pago{rec, q.value(0).toInt()};
        DatosProceso datos;
        datos.monto = Money::fromVariant(q.value(1));
        q.finish();
        return ProcesaPago(ctx, pago, datos);
    });
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Registers the modules before any database or document work starts.
    krv3::registraModulos();
    QStringList a = app.arguments();
    long fijos = 0;
    // indexOf above 0 skips the program name; the flag and its value are removed so the checks
    // below see only the connection arguments.
    if (const qsizetype i = a.indexOf(L("--fixed")); i > 0) {
        bool ok = false;
        fijos = a.value(i + 1).toLong(&ok);
        // A missing or non-numeric value makes toLong fail, so "--fixed" on its own is refused
        // with exit code 2.
        if (!ok || fijos <= 0) {
            std::fprintf(stderr, "--fixed takes a number of documents above zero\n");
            return 2;
        }
        a.remove(i, 2);
    }
    // Needs at least the program name, the backend and a file or variable name.
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: %s sqlite FILE | pg CONNINFO_ENV_VAR [SCHEMA] [--fixed N]\n", argv[0]);
        return 2;
    }
    ConnectionSettings s;
    if (a[1] == L("pg")) {
        // For pg the second argument names an environment variable that holds the connection
        // string; the optional third argument is the schema.
        s = ConnectionSettings::fromConnInfo(qEnvironmentVariable(a[2].toLocal8Bit().constData()));
        s.schema = a.value(3);
    } else {
        s = ConnectionSettings::defaults();
        s.database = a[2];
    }
    auto db = Database::open(s);
    // Refusals are counted on standard error so a run that stores nothing shows it.
    struct Port : SilentUiPort {
        // Errors and messages are both printed, and every confirmation is answered yes, so no step
        // waits on a question.
        void error(const QString& t) override { std::fprintf(stderr, "\n%s\n", qPrintable(t)); }
        void message(const QString& t) override { error(t); }
        bool confirm(const QString&, const QString&) override { return true; }
    } ui;
    AppContext ctx(*db, ui, QDir::tempPath());
    ctx.usuario.Usuario = L("CARGA");
    ctx.usuario.Tipo = L("ADMINISTRADOR");
    // Fills every access position with '1', for an access string of the length RegUsuario expects.
    ctx.usuario.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));

    std::vector<Hoja> hojas;
    // Only works not finished and with both dates, so each leaf has a span to draw entry dates
    // from.
    QSqlQuery q = db->exec(
        L("SELECT s.Oficina, s.Obra, s.Cuenta, s.SubCuenta, s.SubSubCuenta, o.FechaInicio, o.FechaFin "
          "FROM KRVObraSubSubCuenta s JOIN KRVObra o ON o.Oficina = s.Oficina AND o.Obra = s.Obra "
          "WHERE o.Estatus <> 'TERMINADA' AND o.FechaInicio IS NOT NULL AND o.FechaFin IS NOT NULL"));
    // When the value is not already a valid date, its first ten characters are read as an ISO date
    // in yyyy-MM-dd form.
    auto fecha = [](const QVariant& v) {
        const QDate d = v.toDate();
        return d.isValid() ? d : QDate::fromString(v.toString().left(10), Qt::ISODate);
    };
    while (q.next()) {
        Hoja h{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
               q.value(3).toString(), q.value(4).toString(), fecha(q.value(5))};
        // Days from start to end, at least one: a work that ends on the day it starts still gets
        // the range 0 to 0.
        h.dias = std::max<qint64>(1, h.inicio.daysTo(fecha(q.value(6))));
        hojas.push_back(h);
    }
    q.finish();
    // The random loop draws from hojas, so without a single budget leaf the program exits with 1.
    if (hojas.empty()) {
        std::fprintf(stderr, "no works with accounts: run krv3-admin seed-demo first\n");
        return 1;
    }

    // Leaves of pending or open contracts, their columns selected in ClaveHojaContrato's order.
    std::vector<HojaContrato> contratos;
    q = db->exec(L("SELECT h.Cia, h.Oficina, h.Contrato, h.Obra, h.Cuenta, h.SubCuenta, h.SubSubCuenta "
                   "FROM KRVContratoSubSubCuenta h JOIN KRVContrato c ON c.Cia = h.Cia AND "
                   "c.Oficina = h.Oficina AND c.Contrato = h.Contrato WHERE c.Estatus IN ('PENDIENTE', 'ABIERTO')"));
    while (q.next()) {
        HojaContrato h;
        for (int i = 0; i < ClaveHojaContrato.size(); ++i)
            h << q.value(i);
        contratos.push_back(h);
    }
    q.finish();

    // Leaves of the default office's works that take orders (not CONSTRUCCION), each with a
    // supplier of that office.
    CargaParametros(ctx);
    // The parameters loaded just before supply OficinaDefault for this query.
    std::vector<HojaOrden> ordenes;
    q = db->exec(L("SELECT s.Oficina, s.Obra, s.Cuenta, s.SubCuenta, s.SubSubCuenta, "
                   "(SELECT MIN(p.Clave) FROM KRVProveedor p WHERE p.Oficina = s.Oficina AND p.Activo = 1) "
                   "FROM KRVObraSubSubCuenta s JOIN KRVObra o ON o.Oficina = s.Oficina AND o.Obra = s.Obra "
                   "WHERE o.Estatus = 'ACTIVA' AND o.TipoObra <> 'CONSTRUCCION' AND s.Oficina = ?"),
                 {ctx.parametros.OficinaDefault});
    // A null sixth column means the office has no active supplier, and that leaf is skipped.
    while (q.next())
        if (!q.value(5).isNull())
            ordenes.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    q.finish();
    // The lowest cancellation reason, used for every cancellation in both modes.
    const QString motivo = db->scalar(L("SELECT MIN(Motivo) FROM KRVMotivoC")).toString();

    auto* rng = QRandomGenerator::global();
    // Fixed mode runs each document on a randomly chosen leaf, one after the other, and then
    // returns without entering the endless loop.
    if (fijos > 0) {
        if (ordenes.empty()) {
            std::fprintf(stderr, "no leaf of the default office takes orders: run krv3-admin seed-demo first\n");
            return 1;
        }
        long hechos = 0;
        for (long n = 0; n < fijos; ++n)
            if (documentoCompleto(ctx, ordenes[size_t(rng->bounded(int(ordenes.size())))], n)) ++hechos;
        std::printf("%ld of %ld documents\n", hechos, fijos);
        // Exit code 0 only when every one of the N documents got through, 1 otherwise.
        return hechos == fijos ? 0 : 1;
    }

    // Budget rows go through the work's budget rules, as in the editor.
    PresupuestoObraRules rules(ctx);
    for (long n = 0;; ++n) {
        // When any leaf takes orders, about one iteration in four is a purchase order; of the rest
        // about one in three goes to contracts, leaving about half of all iterations for budget
        // entries.
        if (!ordenes.empty() && rng->bounded(4) == 0) {
            try {
                ordenDeCompra(ctx, ordenes[size_t(rng->bounded(int(ordenes.size())))], motivo, rng);
            } catch (const DbError&) {
            } catch (const Abort&) {
            }
            // Errors are swallowed and the loop moves on, so a deadlock or refusal never ends the
            // run.
            continue;
        }
        if (!contratos.empty() && rng->bounded(3) == 0) {
            try {
                const HojaContrato& h = contratos[size_t(rng->bounded(int(contratos.size())))];
                // One contract iteration in four recalculates; the other three add or delete a
                // change order.
                if (rng->bounded(4) == 0)
                    procesoContrato(ctx, h, rng);
                else
                    ordenDeCambio(ctx, h, rng);
            } catch (const DbError&) {
            } catch (const Abort&) {
            }
            continue;
        }
        // The remaining iterations add or delete a budget entry on a random work leaf.
        const Hoja& h = hojas[rng->bounded(int(hojas.size()))];
        Dataset ds(*db, L("KRVObraPresupuesto"), &rules);
        ds.open(L("Oficina = ? AND Obra = ? AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?"),
                {h.oficina, h.obra, h.cuenta, h.subcuenta, h.subsubcuenta});
        try {
            // More than three rows and a one-in-two draw delete a random row; otherwise a new
            // entry is appended.
            if (ds.recordCount() > 3 && rng->bounded(2) == 0) {
                ds.moveTo(rng->bounded(ds.recordCount()));
                ds.remove();
            } else {
                ds.append();
                ds.setValue(L("Oficina"), h.oficina);
                ds.setValue(L("Obra"), h.obra);
                ds.setValue(L("Cuenta"), h.cuenta);
                ds.setValue(L("SubCuenta"), h.subcuenta);
                ds.setValue(L("SubSubCuenta"), h.subsubcuenta);
                // A date from the work's start up to dias - 1 days later.
                ds.setValue(L("Fecha"), h.inicio.addDays(rng->bounded(int(h.dias))));
                ds.setMoney(L("Presupuesto"), Money::fromUnits(rng->bounded(1, 100000000)));
                ds.setMoney(L("PresupuestoAgregado"), Money::fromUnits(rng->bounded(0, 1000000)));
                ds.post();
            }
        } catch (const DbError&) {
            ds.cancel(); // a date already taken on that leaf
        } catch (const Abort&) {
            // A refused post is cancelled too, so the dataset drops the pending row.
            ds.cancel();
        }
        // Prints a dot every 50 iterations on standard error as a sign of progress.
        if (n % 50 == 0) std::fprintf(stderr, ".");
    }
}
