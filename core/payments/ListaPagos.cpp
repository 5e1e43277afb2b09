/*
 * Defines the queries of the payment lists over KRVRecPago. These are the main list, whose select
 * list computes each row's ageing on a given day in SQL; a quick search that puts a chosen column
 * first; per-currency totals; and the payments of one reception. The main list, the search and the
 * totals all apply the same shared conditions. Those are the date range when the view uses it, the
 * work type forced on the user or chosen in the filter, and the user's assigned-works filter. The
 * predefined tab also adds its sub-tab's status condition.
 */
#include "core/payments/ListaPagos.h"

#include "core/common/Formatos.h"
#include "core/common/Texto.h"
#include "core/data/Database.h"
#include "core/data/RegUsuario.h"
#include "core/works/ListaObras.h"

#include <QSqlQuery>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// A date of the server written into the statement (never typed text).
QString literal(const QDate& d) {
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// Both calculadas and columnasCalculadas read these four name arrays, so their order fixes the
// order of the bucket columns and of the names reported for them. Index i always names bucket
// rango[i].
const char* const Buckets[5] = {"AntPorVencer", "AntVenc1", "AntVenc2", "AntVenc3", "AntVenc4"};
const char* const BucketsBase[5] = {"AntporVencerMonedaBase", "AntVenc1MonedaBase", "AntVenc2MonedaBase",
                                    "AntVenc3MonedaBase", "AntVenc4MonedaBase"};
const char* const BucketsPesos[5] = {"AntporVencerPESOS", "AntVenc1PESOS", "AntVenc2PESOS", "AntVenc3PESOS",
                                     "AntVenc4PESOS"};
const char* const BucketsDolares[5] = {"AntPorVencerDOLARES", "AntVenc1DOLARES", "AntVenc2DOLARES",
                                       "AntVenc3DOLARES", "AntVenc4DOLARES"};

// The select list of the ageing on day hoy. A row counts when its currency is known, a foreign
// one has a positive rate and it has a date; it ages when it is neither paid nor a credit note.
QString calculadas(const QDate& hoy, const Dialect& dialect) {
    const QString valida = L("(Moneda IN ('PESOS','DOLARES','EUROS') AND (Moneda = 'PESOS' OR Paridad > 0) "
                             "AND Fecha IS NOT NULL)");
    // Same rules as CalculaAntiguedad: paid rows and credit notes never age, and a NULL Tipo
    // counts as not a credit note.
    const QString vence = L("(") + valida + L(" AND Estatus <> 'Pagado' AND COALESCE(Tipo,'') <> 'NOTA DE CREDITO')");
    const QString factor = L("(CASE WHEN Moneda = 'PESOS' THEN 1 ELSE Paridad END)");
    const QString h = literal(hoy);
    // The day count depends on the engine. On SQLite it is the difference of Julian day numbers
    // truncated to an integer; elsewhere it is a DATE literal minus the row's date.
    const QString dias = dialect.engine() == Engine::SQLite
                             ? L("CAST(julianday(") + h + L(") - julianday(Fecha) AS INTEGER)")
                             : L("(DATE ") + h + L(" - CAST(Fecha AS DATE))");
    // The bucket of a row by its due date: [0] not yet due, then 1-30, 31-60, 61-90, 91 or more.
    QString rango[5];
    // The bounds match CalculaAntiguedad's day counts. A row due 45 days before hoy is before
    // hoy-30 and not before hoy-60, so it falls in rango[2] (31-60). A row due on hoy itself is in
    // rango[0].
    rango[0] = L("Fecha >= ") + h;
    rango[1] = L("Fecha < ") + h + L(" AND Fecha >= ") + literal(hoy.addDays(-30));
    rango[2] = L("Fecha < ") + literal(hoy.addDays(-30)) + L(" AND Fecha >= ") + literal(hoy.addDays(-60));
    rango[3] = L("Fecha < ") + literal(hoy.addDays(-60)) + L(" AND Fecha >= ") + literal(hoy.addDays(-90));
    rango[4] = L("Fecha < ") + literal(hoy.addDays(-90));
    auto si = [](const QString& cond, const QString& valor) {
        return L("(CASE WHEN ") + cond + L(" THEN ") + valor + L(" ELSE 0 END)");
    };
    QStringList cols;
    // EstatusPago is 1 only for a valid row that is paid or cancelled, so an invalid row gives 0
    // like the C++ default.
    cols << L("(CASE WHEN Estatus IN ('Pagado','Cancelado') AND ") + valida + L(" THEN 1 ELSE 0 END) AS EstatusPago");
    // DiasVencidos is zero unless the row ages and its date is before hoy, matching the clamp to
    // zero in CalculaAntiguedad.
    cols << si(vence + L(" AND Fecha < ") + h, dias) + L(" AS DiasVencidos");
    for (int i = 0; i < 5; ++i)
        cols << si(vence + L(" AND ") + rango[i], L("Monto")) + L(" AS ") + L(Buckets[i]);
    // The base amount multiplies by the rate only for foreign currencies, so a PESOS row keeps its
    // amount whatever Paridad holds. The product passes through dialect.amount.
    cols << si(valida, dialect.amount(L("Monto * ") + factor)) + L(" AS MontoMonedaBase");
    for (int i = 0; i < 5; ++i)
        cols << si(vence + L(" AND ") + rango[i], dialect.amount(L("Monto * ") + factor)) + L(" AS ") +
                    L(BucketsBase[i]);
    // Only PESOS and DOLARES get their own columns, so a EUROS row contributes to the base columns
    // alone.
    for (const char* moneda : {"PESOS", "DOLARES"}) {
        const QString es = valida + L(" AND Moneda = '") + L(moneda) + L("'");
        cols << si(es, L("Monto")) + L(" AS Monto") + L(moneda);
        const char* const* nombres = QLatin1String(moneda) == QLatin1String("PESOS") ? BucketsPesos : BucketsDolares;
        for (int i = 0; i < 5; ++i)
            cols << si(vence + L(" AND Moneda = '") + L(moneda) + L("' AND ") + rango[i], L("Monto")) + L(" AS ") +
                        L(nombres[i]);
    }
    return cols.join(L(", "));
}

// The range, work-type and assigned-works conditions both lists share.
void condicionesComunes(ListQuery& q, const FiltroListaPagos& f, const RegUsuario& u, bool fechas) {
    // Both bounds are bound here; the caller decides through usaFechas whether the range applies
    // at all.
    if (fechas) q.add(L("Fecha >= ? AND Fecha <= ?"), {f.desde, f.hasta});
    const QString obligado = TipoObraObligado(u);
    // A work type forced on the user wins over the one chosen in the filter.
    q.addEquals(L("TipoObra"), obligado.isEmpty() ? f.tipoObra : obligado);
    const QString obras = u.FiltroObrasB.trimmed();
    // The user's assigned-works text is embedded as written inside an EXISTS over KRVRecObra. That
    // subquery is aliased B and matched to the payment by Cia, Oficina and NumRec, so the text is
    // read against B.
    if (!obras.isEmpty())
        q.add(L("EXISTS (SELECT 1 FROM KRVRecObra AS B WHERE KRVRecPago.Cia=B.Cia AND KRVRecPago.Oficina=B.Oficina "
                "AND KRVRecPago.NumRec=B.NumRec AND (") +
              obras + L("))"));
}

} // namespace

QStringList ListaPagos::subPestanas() {
    return {L("Programados"), L("Postfechados"), L("Pagados"), L("Cancelados"), L("N.Crédito Acreditadas")};
}

// Index order follows subPestanas. Programados and any unknown index both fall to
// Estatus='Programado'.
QString ListaPagos::condicionSub(int sub) {
    switch (sub) {
    case FiltroListaPagos::Postfechados:
        return L("Estatus='Postfechado'");
    case FiltroListaPagos::Pagados:
        return L("Estatus='Pagado'");
    case FiltroListaPagos::Cancelados:
        return L("Estatus='Cancelado'");
    case FiltroListaPagos::NCredito:
        return L("Estatus='Pagado' AND Tipo='NOTA DE CREDITO'");
    default:
        return L("Estatus='Programado'");
    }
}

bool ListaPagos::usaFechas(const FiltroListaPagos& f) {
    // On the predefined tab, scheduled payments are listed whatever their date; every other view
    // is limited to the date range.
    return f.pestana == FiltroListaPagos::Todos || f.sub != FiltroListaPagos::Programados;
}

bool ListaPagos::muestraAntiguedad(const FiltroListaPagos& f) {
    return f.pestana == FiltroListaPagos::Predefinidos &&
           (f.sub == FiltroListaPagos::Programados || f.sub == FiltroListaPagos::Postfechados);
}

std::vector<ListQuery::Orden> ListaPagos::ordenes() {
    // Each order ends with Cia, Oficina and NumRec so that rows with equal leading keys keep a
    // fixed sequence.
    const QString k = L(",Cia,Oficina,NumRec");
    return {{L("Pago"), L("Cia,Oficina,Pago,NumRec")},
            {L("Recepción"), L("Cia,Oficina,NumRec,Pago")},
            {L("Fecha de Pago"), L("Fecha") + k},
            {L("Fecha de Factura"), L("FacturaFecha") + k},
            {L("Estatus"), L("Estatus") + k},
            {L("Proveedor"), L("Proveedor") + k},
            {L("Nombre de Proveedor"), L("ProveedorNombre") + k},
            {L("Forma de Pago"), L("FormaPago,Banco") + k},
            {L("Banco"), L("Banco") + k},
            {L("Factura"), L("Factura") + k},
            {L("Total"), L("Total") + k}};
}

// definicion drops the first two names, EstatusPago and DiasVencidos, to get the amount columns,
// so those two must stay first.
QStringList ListaPagos::columnasCalculadas() {
    QStringList c{L("EstatusPago"), L("DiasVencidos")};
    for (const char* b : Buckets)
        c << L(b);
    c << L("MontoMonedaBase");
    for (const char* b : BucketsBase)
        c << L(b);
    c << L("MontoPESOS");
    for (const char* b : BucketsPesos)
        c << L(b);
    c << L("MontoDOLARES");
    for (const char* b : BucketsDolares)
        c << L(b);
    return c;
}

DefinicionLista ListaPagos::definicion(const QDate& hoy, const Dialect& dialect) {
    DefinicionLista d;
    // The computed columns depend on hoy, so construye rebuilds the definition for the day it is
    // given.
    d.cabeza = L("SELECT KRVRecPago.*, ") + calculadas(hoy, dialect) + L(" FROM KRVRecPago");
    d.ordenes = ordenes();
    d.orden = OrdenRecepcion;
    d.mensajeError = L("Error al Abrir Tabla de Pagos KRVRecPago");
    d.marcas = {L("EstatusPago")};
    d.importes = columnasCalculadas().mid(2);
    d.titulos = {{L("Cia"), L("Cía")},
                 {L("NumRec"), L("# Rec.")},
                 {L("NumOC"), L("# O.C.")},
                 {L("ProveedorNombre"), L("Nombre de Proveedor")},
                 {L("Fecha"), L("Fecha Cobro")},
                 {L("FacturaFecha"), L("Fecha Fact.")},
                 {L("FormaPago"), L("Forma de Pago")},
                 {L("Paridad"), L("T.Cambio")},
                 {L("Capturo"), L("Capturó")},
                 {L("DiasVencidos"), L("D.Venc.")},
                 {L("AntPorVencer"), L("Por Vencer")},
                 {L("AntVenc1"), L("1-30")},
                 {L("AntVenc2"), L("31-60")},
                 {L("AntVenc3"), L("61-90")},
                 {L("AntVenc4"), L("+ 90")},
                 {L("MontoMonedaBase"), L("Monto M.N.")},
                 {L("TipoObra"), L("Tipo de Obra")}};
    d.visibles = {L("Cia"),       L("Oficina"),      L("NumRec"),       L("Pago"),         L("Proveedor"),
                  L("ProveedorNombre"), L("Factura"), L("FacturaFecha"), L("Fecha"),       L("Monto"),
                  L("Moneda"),    L("Paridad"),      L("MontoMonedaBase"), L("Estatus"),   L("Tipo"),
                  L("FormaPago"), L("Banco"),        L("Referencia"),   L("DiasVencidos"), L("AntPorVencer"),
                  L("AntVenc1"),  L("AntVenc2"),     L("AntVenc3"),     L("AntVenc4"),     L("NumOC"),
                  L("Comprador"), L("TipoObra"),     L("Capturo")};
    d.tablas = {L("KRVRecPago")};
    d.claves = {L("Cia"), L("Oficina"), L("NumRec"), L("Pago")};
    return d;
}

void ListaPagos::construye(ListQuery& q, const FiltroListaPagos& f, const RegUsuario& u, const QDate& hoy) {
    DefinicionLista d = definicion(hoy, q.dialect());
    // The predefined tab changes only the error text here; its status condition is added after the
    // common ones.
    if (f.pestana == FiltroListaPagos::Predefinidos)
        d.mensajeError = L("Error al Abrir Tabla de Pagos KRVRecPago. Filtros Predefinidos");
    d.prepara(q);
    q.setOrden(f.orden);
    condicionesComunes(q, f, u, usaFechas(f));
    if (f.pestana == FiltroListaPagos::Predefinidos) q.add(L("(") + condicionSub(f.sub) + L(")"));
}

QStringList ListaPagos::busquedas() {
    return {L("Recepción"), L("Pago"), L("Fecha Pago"), L("Proveedor"), L("Nombre de Proveedor"), L("Factura")};
}

bool ListaPagos::construyeBusqueda(ListQuery& q, const FiltroListaPagos& f, const RegUsuario& u, int kind,
                                   const QString& valor, QString* error) {
    // Each column under a quoted name, so the results read the same on both engines.
    static const char* const columnas[11][2] = {
        {"Cia", "Cia"},         {"Oficina", "Oficina"},         {"NumRec", "Recepcion"}, {"FacturaFecha", "FechaFact"},
        {"Proveedor", "Proveedor"}, {"ProveedorNombre", "Empresa"}, {"Pago", "Pago"},   {"Fecha", "Fecha"},
        {"Monto", "Monto"},     {"Estatus", "Estatus"},         {"Factura", "Factura"}};
    // For each search kind, this gives the index in columnas of the column shown first. Recepción
    // puts NumRec (2) first, and Factura puts Factura (10) first.
    static const int primera[6] = {2, 6, 7, 4, 5, 10};
    // An unknown kind falls back to the reception search.
    if (kind < 0 || kind > 5) kind = 0;
    QStringList lista;
    auto columna = [](int i) {
        return L(columnas[i][0]) + L(" AS \"") + L(columnas[i][1]) + L("\"");
    };
    lista << columna(primera[kind]);
    for (int i = 0; i < 11; ++i)
        if (i != primera[kind]) lista << columna(i);
    // Head, tables, conditions and orders are all reset, so a query set up for another list can be
    // reused for the search.
    q.setHead(L("SELECT ") + lista.join(L(", ")) + L(" FROM KRVRecPago"));
    q.setTablas({L("KRVRecPago")});
    q.clearConditions();
    q.setOrdenes({{L("Recepción"), L("Cia,Oficina,NumRec,Pago")}});
    q.setOrden(0);
    condicionesComunes(q, f, u, usaFechas(f));
    // Only trailing blanks are removed here; the number and date searches also trim leading ones.
    const QString v = QuitaBlancosDerecha(valor);
    bool ok = true;
    switch (kind) {
    case PorRecepcion:
    case PorPago: {
        const int n = v.trimmed().toInt(&ok);
        if (ok) q.add(kind == PorRecepcion ? L("NumRec = ?") : L("Pago = ?"), {n});
        break;
    }
    case PorFechaPago: {
        // The date must be typed as dd/MM/yyyy; anything else fails the search.
        const QDate d = QDate::fromString(v.trimmed(), QStringLiteral("dd/MM/yyyy"));
        ok = d.isValid();
        if (ok) q.add(L("Fecha = ?"), {d});
        break;
    }
    case PorProveedor:
        // RellenaCaracter fills the supplier key with '0' to six characters before the LIKE.
        q.add(L("Proveedor LIKE ?"), {RellenaCaracter(true, v, QLatin1Char('0'), 6)});
        break;
    case PorNombreProveedor:
        q.add(L("ProveedorNombre LIKE ?"), {v});
        break;
    default:
        // Invoice and name searches bind the value as typed, so any wildcards come only from what
        // the person types.
        q.add(L("Factura LIKE ?"), {v});
        break;
    }
    if (!ok) {
        // busquedas() follows the kind order, so the message names the search that failed. No
        // condition for the bad value was added.
        if (error) *error = L("'") + v + L("' no es un valor válido para ") + busquedas().at(kind);
        return false;
    }
    // A non-empty q.rechazo() also fails the search, and its text becomes the error.
    if (!q.rechazo().isEmpty()) {
        if (error) *error = q.rechazo();
        return false;
    }
    return true;
}

ListaPagos::Sumatoria ListaPagos::sumatoria(Database& db, const FiltroListaPagos& f, const RegUsuario& u) {
    Sumatoria s;
    const char* const monedas[3] = {"PESOS", "DOLARES", "EUROS"};
    // Runs one query per currency, each with its Moneda bound and the same conditions as the list.
    for (int i = 0; i < 3; ++i) {
        ListQuery q(db.dialect(),
                    L("SELECT SUM(Monto) AS SUMMONTO, COUNT(*) AS CONT, SUM(Monto*Paridad) AS SUMMontoMonedaBase "
                      "FROM KRVRecPago"));
        q.add(L("Moneda = ?"), {L(monedas[i])});
        condicionesComunes(q, f, u, usaFechas(f));
        if (f.pestana == FiltroListaPagos::Predefinidos) q.add(L("(") + condicionSub(f.sub) + L(")"));
        QSqlQuery r = db.exec(q.sqlSinOrden(), q.binds());
        if (r.next()) {
            s.monto[size_t(i)] = Money::fromVariant(r.value(0));
            s.cuenta[size_t(i)] = r.value(1).toInt();
            // For PESOS the base amount is the plain sum, not Monto*Paridad, so a PESOS row's
            // Paridad never affects it. If no row comes back, the defaults stay.
            s.montoMonedaBase[size_t(i)] = i == 0 ? s.monto[0] : Money::fromVariant(r.value(2));
        }
    }
    return s;
}

QString ListaPagos::Sumatoria::texto() const {
    const char* const monedas[3] = {"PESOS", "DOLARES", "EUROS"};
    QStringList lineas;
    for (size_t i = 0; i < 3; ++i)
        lineas << L("Pagos ") + L(monedas[i]) + L(": ") + QString::number(cuenta[i]) + L(" Monto ") + L(monedas[i]) +
                      L(": ") + Formato::importeConSigno(monto[i]);
    return lineas.join(QLatin1Char('\n'));
}

DefinicionLista PagosDeRecepcion::definicion() {
    DefinicionLista d;
    d.cabeza = L("SELECT KRVRecPago.* FROM KRVRecPago");
    d.ordenes = {{L("Pago"), L("Cia,Oficina,NumRec,Pago")}};
    d.mensajeError = L("Error al Abrir Tabla de Pagos KRVRecPago");
    d.titulos = {{L("Fecha"), L("Fecha Cobro")}, {L("FormaPago"), L("Forma de Pago")},
                 {L("Paridad"), L("T.Cambio")},  {L("Capturo"), L("Capturó")},
                 {L("CancelacionFecha"), L("Fecha Canc.")}, {L("CancelacionMotivo"), L("Motivo Canc.")}};
    d.visibles = {L("Pago"),       L("Fecha"),     L("Monto"),   L("Moneda"),           L("Paridad"),
                  L("Estatus"),    L("Tipo"),      L("FormaPago"), L("Banco"),          L("Referencia"),
                  L("Capturo"),    L("CancelacionFecha"), L("CancelacionMotivo")};
    d.tablas = {L("KRVRecPago")};
    d.claves = {L("Cia"), L("Oficina"), L("NumRec"), L("Pago")};
    return d;
}

void PagosDeRecepcion::construye(ListQuery& q, const QString& cia, const QString& oficina, int numRec) {
    definicion().prepara(q);
    // Lists every payment of one reception, in Pago order, which is the only order the definition
    // offers.
    q.add(L("Cia = ? AND Oficina = ? AND NumRec = ?"), {cia, oficina, numRec});
}

} // namespace krv3
