/*
 * Builds the queries behind the list of supplier invoice receptions (table KRVRecC) and behind its
 * free filter. ListaRecepciones supplies the select head with per-currency and base-currency
 * totals, the sort orders, titles, visible columns and tab statuses, and hands them to
 * ListaDocumentos along with conditions shared with the number search: boxes, invoice prefix,
 * work, work type and the user's restrictions. FiltroLibreRec turns its choices into criteria,
 * each held as readable text, as a literal statement and as a bound form with parameters. vacio,
 * expresion, sql and aplica each rebuild that list from the current fields, so the three forms
 * agree while the fields stay unchanged.
 */
#include "core/receptions/ListaRecepciones.h"

#include "core/common/Texto.h"
#include "core/data/RegUsuario.h"
#include "core/orders/ListaOrdenes.h"
#include "core/works/ListaObras.h"

#include <QLocale>

namespace krv3 {

namespace {

// Reads the literal as UTF-8, so accented texts such as "Recepción" keep their characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Doubles every single quote and then wraps the text, so O'Neil becomes 'O''Neil'; only the
// display and literal statement forms use it, never the bound forms.
QString quoted(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// An invalid date gives the fixed text 00/00/0000; for day 5 of month 3 this gives 03/05/… for the
// statement form, while fechaDMY below gives 05/03/… for the readable expression.
QString fechaMDY(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("00/00/0000");
}

QString fechaDMY(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("00/00/0000");
}

// A product of an amount and a rate, kept to four decimals on either engine.
QString monto(const Dialect& d, const QString& expr) {
    // SQLite rounds, other engines cast to NUMERIC(19,4); either way the product keeps four
    // decimals.
    return d.engine() == Engine::SQLite ? L("ROUND(") + expr + L(", 4)")
                                        : L("CAST(") + expr + L(" AS NUMERIC(19,4))");
}

// The receptions that carry a work row matching the condition (B is the work row).
QString existeObra(const QString& condicion) {
    // Ties the work row to the reception by Cia, Oficina and NumRec; the condition follows a bare
    // AND, so it must be a complete boolean expression.
    return L("EXISTS (SELECT 1 FROM KRVRecObra AS B WHERE KRVRecC.Cia=B.Cia AND KRVRecC.Oficina=B.Oficina "
             "AND KRVRecC.NumRec=B.NumRec AND ") +
           condicion + L(")");
}

// Each user filter is inserted as statement text inside parentheses, so an OR within it cannot
// widen the other conditions; a blank filter adds nothing, and the works filter is tested through
// the reception's work rows.
void restriccionesUsuario(ListQuery& q, const RegUsuario& u) {
    const QString contratos = u.FiltroContratos.trimmed();
    if (!contratos.isEmpty()) q.add(L("(") + contratos + L(")"));
    const QString obras = u.FiltroObrasB.trimmed();
    if (!obras.isEmpty()) q.add(existeObra(L("(") + obras + L(")")));
}

// Company, boxes, work type and the user's restrictions: shared by the list and the number search.
void condicionesComunes(ListQuery& q, const FiltroListaRecepciones& f, const RegUsuario& u,
                        int proveedorDigitos) {
    ListaDocumentos::condicionesCajas(q, f, proveedorDigitos);
    AgregaEmpiezaLiteral(q, L("Factura"), f.factura);
    // The work condition applies only when the typed work is not blank after trimming the right;
    // the key is normalized by ListaOrdenes::clave with width 4 before binding.
    if (!QuitaBlancosDerecha(f.obra).isEmpty())
        q.add(existeObra(L("B.Obra = ?")), {ListaOrdenes::clave(f.obra, 4)});
    // A work type imposed on the user takes the place of whatever was typed in the filter.
    const QString obligado = TipoObraObligado(u);
    q.addEquals(L("Area"), obligado.isEmpty() ? QuitaBlancosDerecha(f.tipoObra) : obligado);
    restriccionesUsuario(q, u);
}

} // namespace

// ---------------------------------------------------------------- list of receptions

QStringList ListaRecepciones::tabs() {
    return {L("Todas"), L("No Procesadas"), L("No Pagadas"), L("Tot.Pagadas"), L("Canceladas")};
}

std::vector<ListQuery::Orden> ListaRecepciones::ordenes() {
    // Every order after the first ends with the reception key, so rows with equal values still
    // come back in one fixed order.
    const QString k = L(",Cia,Oficina,NumRec");
    return {{L("Recepción"), L("Cia,Oficina,NumRec"), L("# Recep.")},
            {L("Fecha"), L("Fecha") + k, L("Fecha Recep.")},
            {L("Proveedor"), L("Proveedor") + k},
            {L("Estatus"), L("Estatus") + k},
            {L("Factura"), L("Factura") + k},
            {L("Referencia"), L("Referencia") + k},
            {L("Total"), L("Total") + k},
            {L("Contrato"), L("Contrato") + k},
            {L("Moneda"), L("Moneda") + k},
            {L("Liga"), L("Liga") + k},
            {L("Area"), L("Area") + k},
            {L("Tipo de Recepción"), L("TipoRecepcion") + k},
            {L("Tipo de Documento"), L("TipoDocumento") + k},
            {L("Concepto"), L("Concepto") + k},
            {L("# O.C."), L("NumOC") + k},
            {L("Fecha Factura"), L("FacturaFecha") + k}};
}

QString ListaRecepciones::cabeza(const Dialect& d) {
    auto base = [&](const char* campo) {
        // Amounts in PESOS are taken as they are; any other currency is multiplied by Paridad and
        // kept to four decimals, and a null becomes 0. Total 100 in DOLARES at Paridad 17.5 gives
        // 1750.0000.
        return L("CASE WHEN Moneda = 'PESOS' THEN COALESCE(") + L(campo) + L(", 0) ELSE COALESCE(") +
               monto(d, L(campo) + L(" * Paridad")) + L(", 0) END");
    };
    // TotalPESOS and TotalDOLARES split the total by currency, so a total in another currency
    // (such as EUROS) counts in neither of them but still counts in TotalMonedaBase.
    return L("SELECT KRVRecC.*, CASE WHEN Moneda = 'PESOS' THEN COALESCE(Total, 0) ELSE 0 END AS TotalPESOS, "
             "CASE WHEN Moneda = 'DOLARES' THEN COALESCE(Total, 0) ELSE 0 END AS TotalDOLARES, ") +
           base("Total") + L(" AS TotalMonedaBase, ") + base("Pagado") + L(" AS PagadoMonedaBase, ") +
           base("Saldo") + L(" AS SaldoMonedaBase FROM KRVRecC");
}

DefinicionLista ListaRecepciones::definicion(const Dialect& dialect) {
    DefinicionLista d;
    d.cabeza = cabeza(dialect);
    d.ordenes = ordenes();
    d.mensajeError = L("Error al Abrir Tabla KRVRecC. Filtros Predefinidos");
    // The computed amount columns from the head, listed by the alias each one takes there.
    d.importes = {L("TotalPESOS"), L("TotalDOLARES"), L("TotalMonedaBase"), L("PagadoMonedaBase"),
                  L("SaldoMonedaBase")};
    d.titulos = {{L("Cia"), L("Cía.")},
                 {L("NumRec"), L("# Recep.")},
                 {L("ProveedorNombre"), L("Empresa")},
                 {L("Fecha"), L("Fecha Recep.")},
                 {L("FacturaFecha"), L("Fecha Factura")},
                 {L("Iva"), L("+ I.V.A.")},
                 {L("RetencionISR"), L("- Ret.I.S.R.")},
                 {L("RetencionIVA"), L("- Ret.I.V.A.")},
                 {L("Procesada"), L("Proc")},
                 {L("NumOC"), L("# O.C.")},
                 {L("TipoRecepcion"), L("Tipo de Recepción")},
                 {L("TipoDocumento"), L("Tipo de Documento")},
                 {L("TipoCompra"), L("Tipo de Compra")},
                 {L("MontoCuentas"), L("Monto Cuentas")},
                 {L("ReporteCP"), L("Rep.C.P.")},
                 {L("TotalPESOS"), L("Total PESOS")},
                 {L("TotalDOLARES"), L("Total DOLARES")},
                 {L("TotalMonedaBase"), L("Total Moneda Base")},
                 {L("PagadoMonedaBase"), L("Pagado Moneda Base")},
                 {L("SaldoMonedaBase"), L("Saldo Moneda Base")}};
    d.visibles = {L("Cia"),
                  L("Oficina"),
                  L("NumRec"),
                  L("Proveedor"),
                  L("ProveedorNombre"),
                  L("Fecha"),
                  L("Factura"),
                  L("FacturaFecha"),
                  L("SubTotal"),
                  L("Iva"),
                  L("RetencionISR"),
                  L("RetencionIVA"),
                  L("Total"),
                  L("Moneda"),
                  L("Procesada"),
                  L("Estatus"),
                  L("Pagado"),
                  L("Saldo"),
                  L("Paridad"),
                  L("NumOC"),
                  L("Referencia"),
                  L("Contrato"),
                  L("Liga"),
                  L("Area"),
                  L("TipoRecepcion"),
                  L("TipoDocumento"),
                  L("Comprador"),
                  L("Concepto"),
                  L("ReporteCP"),
                  L("TotalPESOS"),
                  L("TotalDOLARES"),
                  L("TotalMonedaBase"),
                  L("PagadoMonedaBase"),
                  L("SaldoMonedaBase")};
    // Both tables are named because work conditions reach KRVRecObra through existeObra.
    d.tablas = {L("KRVRecC"), L("KRVRecObra")};
    d.claves = {L("Cia"), L("Oficina"), L("NumRec")};
    return d;
}

QString ListaRecepciones::condicionTab(int tab) {
    // Tabs hand their statuses to the shared rule: not paid and partly paid for the pending tab,
    // fully paid for the paid tab.
    return ListaDocumentos::condicionTab(tab, {L("No Pagada"), L("Parc.Pagada")}, L("Tot.Pagada"));
}

bool ListaRecepciones::usaFechas(int tab) {
    return ListaDocumentos::usaFechas(tab);
}

void ListaRecepciones::construye(ListQuery& q, const FiltroListaRecepciones& f, const RegUsuario& u,
                                 int proveedorDigitos) {
    // The definition is rebuilt with the query's dialect so the head's rounding matches the
    // engine; the common conditions go in as a callback that adds to the same query.
    ListaDocumentos::construye(q, definicion(q.dialect()), f, condicionTab(f.tab),
                               [&] { condicionesComunes(q, f, u, proveedorDigitos); });
}

void ListaRecepciones::construyeBusqueda(ListQuery& q, const FiltroListaRecepciones& f, const RegUsuario& u,
                                         int proveedorDigitos, const QString& oficina, int numRec) {
    // The number search uses the common conditions but no tab condition, then requires the exact
    // office and reception number.
    definicion(q.dialect()).prepara(q);
    q.setOrden(f.orden);
    condicionesComunes(q, f, u, proveedorDigitos);
    q.add(L("Oficina = ? AND NumRec = ?"), {oficina, numRec});
}

void ListaRecepciones::construyeFactura(ListQuery& q, const FiltroListaRecepciones& f, const RegUsuario& u,
                                        const QString& factura) {
    // The invoice search skips boxes, work and work type: only the exact invoice number and the
    // user's restrictions apply.
    definicion(q.dialect()).prepara(q);
    q.setOrden(f.orden);
    q.add(L("Factura = ?"), {factura});
    restriccionesUsuario(q, u);
}

QString ListaRecepciones::etiquetaTipo(const FiltroListaRecepciones& f, const RegUsuario& u) {
    return ListaDocumentos::etiquetaTipo(f, u);
}

QString ListaRecepciones::titulo(const QString& clave, const QString& empresa) {
    // An empty supplier key gives the general title; otherwise key and company name are appended.
    if (clave.isEmpty())
        return L(
            "Recepciones de Facturas de Proveedores de Productos y Servicios (Montos Ejercidos de Obras)");
    return L("Recepciones de Facturas de Proveedores de Productos y Servicios. Proveedor: ") + clave +
           L(" - ") + empresa;
}

// ---------------------------------------------------------------- free filter

QStringList FiltroLibreRec::estatusOfrecidos() {
    return {L("Pendiente"), L("No Pagada"), L("Parc.Pagada"),      L("Tot.Pagada"),
            L("Cancelada"), L("Todas S/C"), L("Saldos Pendientes")};
}

QStringList FiltroLibreRec::monedasOfrecidas() {
    return {L("PESOS"), L("DOLARES"), L("EUROS")};
}

std::vector<ListQuery::Orden> FiltroLibreRec::ordenes() {
    const QString k = L(",Cia,Oficina,NumRec");
    return {{L("Recepción"), L("Cia,Oficina,NumRec")},
            {L("Proveedor"), L("Proveedor") + k},
            {L("Fecha"), L("Fecha") + k},
            {L("Comprador"), L("Comprador") + k},
            {L("Factura Prov."), L("Factura") + k},
            {L("Moneda"), L("Moneda") + k},
            {L("Referencia"), L("Referencia") + k},
            {L("Tipo de Doc."), L("TipoRecepcion") + k},
            {L("Area"), L("Area,TipoCompra") + k},
            {L("Total"), L("Total") + k},
            {L("Estatus"), L("Estatus") + k},
            {L("Contrato"), L("Contrato") + k}};
}

namespace {

// One criterion: the expression text, the statement text, and the bound form.
struct CondLibre {
    // expresion is shown to the user, sql is a self-contained statement, and bound with binds is
    // what aplica adds to a query.
    QString expresion, sql, bound;
    Binds binds;
    // Only ranges set this; aplica converts the first bind accordingly before adding the
    // condition.
    enum Numero { Texto, Entero, Real } numero = Texto; // how the single typed value must read
    // When set, bound and binds are empty and aplica adds a prefix match on columna with texto
    // instead.
    bool patron = false;                                // bound is a literal prefix match on columna
    QString columna, texto;
};

std::vector<CondLibre> condiciones(const FiltroLibreRec& f) {
    std::vector<CondLibre> out;
    // The two operator texts differ only in spacing; the bound form always compares with "= ?" and
    // binds the value as typed.
    auto igual = [&](const char* col, const QString& v, const char* opExpr, const char* opSql) {
        CondLibre c;
        c.expresion = L(col) + L(opExpr) + quoted(v);
        c.sql = L(col) + L(opSql) + quoted(v);
        c.bound = L(col) + L(" = ?");
        c.binds = {v};
        out.push_back(c);
    };
    auto rango = [&](const char* col, const QString& desde, const QString& hasta, CondLibre::Numero numero,
                     bool comillas, int ancho) {
        // Each end of the range is optional: a blank one is skipped, so only a "desde" gives just
        // a >= condition. With ancho above zero, the value is first normalized by
        // ListaOrdenes::clave.
        for (int i = 0; i < 2; ++i) {
            QString t = (i == 0 ? desde : hasta).trimmed();
            if (t.isEmpty()) continue;
            if (ancho > 0) t = ListaOrdenes::clave(t, ancho);
            CondLibre c;
            const QString op = i == 0 ? L(" >= ") : L(" <= ");
            // comillas is false only for Paridad, so its number appears bare in both texts.
            c.expresion = c.sql = L(col) + op + (comillas ? quoted(t) : t);
            c.bound = L(col) + op + L("?");
            c.binds = {t};
            c.numero = numero;
            out.push_back(c);
        }
    };
    // A fixed condition with no parameters; its statement text doubles as the bound form.
    auto literal = [&](const QString& expresion, const QString& sql) {
        CondLibre c;
        c.expresion = expresion;
        c.sql = c.bound = sql;
        out.push_back(c);
    };
    if (f.usaCia) igual("Cia", f.cia, "= ", " = ");
    if (f.usaOficina) igual("Oficina", f.oficina, "= ", " = ");
    if (f.usaNumero) rango("NumRec", f.numeroDesde, f.numeroHasta, CondLibre::Entero, true, 0);
    if (f.usaProveedor)
        rango("Proveedor", f.proveedorDesde, f.proveedorHasta, CondLibre::Texto, true, f.proveedorDigitos);
    if (f.usaFactura) rango("Factura", f.facturaDesde, f.facturaHasta, CondLibre::Texto, true, 0);
    // The date criterion always carries both ends; an invalid date shows as 00/00/0000 in the
    // texts, while the bound form receives the QDate values themselves.
    if (f.usaFecha) {
        CondLibre c;
        c.expresion = L("Fecha >= ") + quoted(fechaDMY(f.fechaDesde)) + L(" AND Fecha <= ") +
                      quoted(fechaDMY(f.fechaHasta));
        c.sql = L("Fecha >= ") + quoted(fechaMDY(f.fechaDesde)) + L(" AND Fecha <= ") +
                quoted(fechaMDY(f.fechaHasta));
        c.bound = L("Fecha >= ? AND Fecha <= ?");
        c.binds = {f.fechaDesde, f.fechaHasta};
        out.push_back(c);
    }
    // Processed "SI" or "NO" adds a condition and any other value none; the status then adds its
    // own condition, with two choices that each exclude a set of statuses rather than match one.
    if (f.usaEstatus) {
        if (f.procesada == L("SI"))
            literal(L("Procesada"), L("Procesada=1"));
        else if (f.procesada == L("NO"))
            literal(L("NOT Procesada"), L("Procesada=0"));
        if (f.estatus == L("Todas S/C")) {
            literal(L("Estatus <> 'Cancelada'"), L("Estatus <> 'Cancelada'"));
        } else if (f.estatus == L("Saldos Pendientes")) {
            literal(L("Estatus <> 'Cancelada' AND Estatus <> 'Tot.Pagada'"),
                    L("Estatus <> 'Cancelada' AND Estatus <> 'Tot.Pagada'"));
        } else if (!f.estatus.isEmpty()) {
            igual("Estatus", f.estatus, " = ", " = ");
        }
    }
    if (f.usaComprador) igual("Comprador", f.comprador, " = ", " = ");
    if (f.usaMoneda) igual("Moneda", f.moneda, " = ", " = ");
    if (f.usaParidad) rango("Paridad", f.paridadDesde, f.paridadHasta, CondLibre::Real, false, 0);
    // The readable form shows an equality, but the statement and the applied query both match a
    // prefix: "F12" finds "F123".
    if (f.usaReferencia) {
        CondLibre c;
        c.expresion = L("Referencia = ") + quoted(f.referencia);
        c.sql = L("Referencia LIKE ") + quoted(f.referencia + L("%"));
        c.patron = true;
        c.columna = L("Referencia");
        c.texto = f.referencia;
        out.push_back(c);
    }
    if (f.usaTipoDoc) igual("TipoRecepcion", f.tipoDoc, " = ", " = ");
    if (f.usaContrato) {
        CondLibre c;
        // With no contract typed, every form compares Contrato as greater than '%' instead of
        // matching a prefix.
        if (f.contrato.isEmpty()) {
            c.expresion = L("Contrato > ''");
            c.sql = L("Contrato > '%'");
            c.bound = L("Contrato > ?");
            c.binds = {L("%")};
        } else {
            c.expresion = L("Contrato = ") + quoted(f.contrato);
            c.sql = L("Contrato LIKE ") + quoted(f.contrato + L("%"));
            c.patron = true;
            c.columna = L("Contrato");
            c.texto = f.contrato;
        }
        out.push_back(c);
    }
    if (f.usaRevisada) {
        if (f.revisada == L("SI"))
            literal(L("Revisada"), L("Revisada=1"));
        else if (f.revisada == L("NO"))
            literal(L("NOT Revisada"), L("Revisada=0"));
    }
    return out;
}

} // namespace

// True when no criterion results, e.g. every use flag off, or usaEstatus on with processed and
// status both unset.
bool FiltroLibreRec::vacio() const {
    return condiciones(*this).empty();
}

QString FiltroLibreRec::expresion() const {
    QStringList parts;
    for (const CondLibre& c : condiciones(*this))
        parts << c.expresion;
    return parts.join(L(" AND "));
}

QString FiltroLibreRec::sql() const {
    QStringList parts;
    for (const CondLibre& c : condiciones(*this))
        parts << c.sql;
    const auto o = ordenes();
    // An ORDER BY is added only with usaOrden set and an index within the orders; any other index
    // leaves the statement unordered.
    const QString orderBy = usaOrden && orden >= 0 && orden < int(o.size())
                                ? L(" ORDER BY ") + o[size_t(orden)].columnas
                                : QString();
    if (parts.isEmpty()) return L("SELECT * FROM KRVRECC") + orderBy;
    return L("SELECT * FROM KRVRECC WHERE ") + parts.join(L(" AND ")) + orderBy;
}

// Adds each criterion's bound form to q, converting numeric ranges first; sets the orders when
// usaOrden is on.
bool FiltroLibreRec::aplica(ListQuery& q, QString* error) const {
    for (const CondLibre& c : condiciones(*this)) {
        if (c.patron) {
            AgregaEmpiezaLiteral(q, c.columna, c.texto);
            continue;
        }
        Binds b = c.binds;
        // Only the first bind is converted: integers with toInt, reals with the C locale, so
        // "17.5" reads and "17,5" fails whatever the user's locale.
        if (c.numero != CondLibre::Texto) {
            const QString t = b.first().toString();
            bool ok = false;
            if (c.numero == CondLibre::Entero) {
                const int n = t.toInt(&ok);
                b = {n};
            } else {
                const double x = QLocale::c().toDouble(t, &ok);
                b = {x};
            }
            // The first value that does not read stops the loop with a message; criteria added
            // before it stay in q.
            if (!ok) {
                if (error)
                    *error = c.numero == CondLibre::Entero ? L("'%1' no es un número entero válido").arg(t)
                                                           : L("'%1' no es un número válido").arg(t);
                return false;
            }
        }
        q.add(c.bound, b);
    }
    // The orders list is set before the index so that setOrden can look it up.
    if (usaOrden) {
        q.setOrdenes(ordenes());
        q.setOrden(orden);
    }
    return true;
}

} // namespace krv3
