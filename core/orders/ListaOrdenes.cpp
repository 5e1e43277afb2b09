/*
 * Builds the queries behind the purchase-order screens over KRVOCC and KRVOCD: the main list with
 * its tabs and orders, the search by one order number, a free filter, the pending-orders view and
 * the order picker. Each screen's DefinicionLista supplies the statement head, the titles, the
 * visible columns and the key, and a construye function prepares a ListQuery from it and then adds
 * conditions. The main list and the number search share condicionesComunes, so both apply the same
 * box, work-type and user restrictions. The free filter draws its memo expression, its memo SQL
 * and its bound conditions from one list built by condiciones, so the three stay in step.
 */
#include "core/orders/ListaOrdenes.h"

#include "core/common/Texto.h"
#include "core/data/RegUsuario.h"
#include "core/works/ListaObras.h"

namespace krv3 {

namespace {

// Literals go through UTF-8 so accented titles such as "Cía" and "Tipo de Recepción" come out
// right.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Doubles every single quote and wraps the result in quotes, e.g. ab'c becomes 'ab''c'. Only the
// memo texts use it; the query itself binds the values.
QString quoted(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Month-first form for the SQL memo; an invalid date shows as "00/00/0000" instead of an empty
// string.
QString fechaMDY(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("00/00/0000");
}

// Day-first form for the expression memo, with the same placeholder for an invalid date.
QString fechaDMY(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("00/00/0000");
}

// The user's filters are raw condition text; each goes in its own parentheses so an OR inside it
// stays inside and the whole is ANDed with the others. A blank filter adds nothing.
void condicionesUsuario(ListQuery& q, const RegUsuario& u) {
    const QString obras = u.FiltroObras.trimmed();
    if (!obras.isEmpty()) q.add(L("(") + obras + L(")"));
    const QString contratos = u.FiltroContratos.trimmed();
    if (!contratos.isEmpty()) q.add(L("(") + contratos + L(")"));
}

// The box, company, work-type and user conditions shared by the list and the search by number.
void condicionesComunes(ListQuery& q, const FiltroListaOrdenes& f, const RegUsuario& u, int proveedorDigitos) {
    ListaDocumentos::condicionesCajas(q, f, proveedorDigitos);
    AgregaEmpiezaLiteral(q, L("Referencia"), f.referencia);
    // The work box counts only when it is not blank after trimming the right; the typed value is
    // padded to width 4, e.g. "12" becomes "0012", and bound.
    if (!QuitaBlancosDerecha(f.obra).isEmpty()) q.add(L("Obra = ?"), {ListaOrdenes::clave(f.obra, 4)});
    // A work type the user is bound to overrides whatever the filter chose.
    const QString obligado = TipoObraObligado(u);
    q.addEquals(L("TipoObra"), obligado.isEmpty() ? f.tipoObra : obligado);
    condicionesUsuario(q, u);
}

} // namespace

// ---------------------------------------------------------------- list of orders

QStringList ListaOrdenes::tabs() {
    // The tab names follow the Tab enum, 0 to 4, and condicionTab and usaFechas take these same
    // indexes.
    return {L("Todas"), L("No Procesadas"), L("No Recibidas"), L("Tot.Recibidas"), L("Canceladas")};
}

// Every order after the first ends with Cia,Oficina,NumOC, so rows that tie on the leading column
// keep a fixed order; the first order is the key itself.
std::vector<ListQuery::Orden> ListaOrdenes::ordenes() {
    const QString k = L(",Cia,Oficina,NumOC");
    return {{L("Ord.Compra"), L("Cia,Oficina,NumOC"), L("# O.C.")},
            {L("Fecha Ord.Compra"), L("Fecha") + k, L("Fecha")},
            {L("Proveedor"), L("Proveedor") + k},
            {L("Estatus"), L("Estatus") + k},
            {L("Comprador"), L("Comprador") + k},
            {L("Referencia"), L("Referencia") + k},
            {L("Total"), L("Total") + k},
            {L("Contrato"), L("Contrato") + k},
            {L("Obra"), L("Obra") + k},
            {L("Moneda"), L("Moneda") + k},
            {L("Liga"), L("Liga") + k},
            {L("Tipo Obra"), L("TipoObra") + k, L("Tipo de Obra")},
            {L("Tipo de Recepción"), L("TipoRecepcion") + k},
            {L("Tipo de Documento"), L("TipoDocumento") + k},
            {L("Concepto"), L("Concepto") + k}};
}

DefinicionLista ListaOrdenes::definicion() {
    DefinicionLista d;
    // Procesada is read twice, the second time as EsPedido, so the list can show it in its own
    // "Ped" column; both are in marcas.
    d.cabeza = L("SELECT KRVOCC.*, Procesada AS EsPedido FROM KRVOCC");
    d.ordenes = ordenes();
    d.mensajeError = L("Error al Abrir Tabla KRVOCC. Filtros Predefinidos");
    d.marcas = {L("Procesada"), L("EsPedido")};
    d.titulos = {{L("Cia"), L("Cía")},
                 {L("NumOC"), L("# O.C.")},
                 {L("Proveedor"), L("Prov")},
                 {L("ProveedorNombre"), L("Nombre")},
                 {L("Iva"), L("+ I.V.A.")},
                 {L("RetencionISR"), L("- Ret.I.S.R.")},
                 {L("RetencionIVA"), L("- Ret.I.V.A.")},
                 {L("Total"), L("= Total")},
                 {L("Procesada"), L("Proc")},
                 {L("EsPedido"), L("Ped")},
                 {L("TipoObra"), L("Tipo de Obra")},
                 {L("TipoRecepcion"), L("Tipo de Recepción")},
                 {L("TipoDocumento"), L("Tipo de Documento")},
                 {L("MontoCuentas"), L("Monto Cuentas")},
                 {L("MontoAhorrado"), L("Monto Ahorrado")}};
    d.visibles = {L("Cia"),          L("Oficina"),      L("NumOC"),         L("Proveedor"),
                  L("ProveedorNombre"), L("Obra"),      L("Fecha"),         L("Referencia"),
                  L("SubTotal"),     L("Iva"),          L("RetencionISR"),  L("RetencionIVA"),
                  L("Total"),        L("Moneda"),       L("Procesada"),     L("Estatus"),
                  L("EsPedido"),     L("Tipo"),         L("Liga"),          L("Contrato"),
                  L("TipoObra"),     L("TipoRecepcion"), L("TipoDocumento"), L("Comprador"),
                  L("Concepto"),     L("MontoCuentas"), L("MontoAhorrado")};
    d.tablas = {L("KRVOCC")};
    // The header's key; the picker and the pending view reuse it through this definition.
    d.claves = {L("Cia"), L("Oficina"), L("NumOC")};
    return d;
}

QString ListaOrdenes::condicionTab(int tab) {
    // The tab conditions are built by the shared document list; the orders pass their own status
    // words for not received, partly received and fully received.
    return ListaDocumentos::condicionTab(tab, {L("No Recibido"), L("Parc.Recibido")}, L("Tot.Recibido"));
}

bool ListaOrdenes::usaFechas(int tab) {
    return ListaDocumentos::usaFechas(tab);
}

QString ListaOrdenes::clave(const QString& typed, int ancho) {
    return ListaDocumentos::clave(typed, ancho);
}

void ListaOrdenes::construye(ListQuery& q, const FiltroListaOrdenes& f, const RegUsuario& u,
                             int proveedorDigitos) {
    // The lambda captures q, f and u by reference and runs only when the shared builder calls it,
    // so the common conditions land on the same query after its own.
    ListaDocumentos::construye(q, definicion(), f, condicionTab(f.tab),
                               [&] { condicionesComunes(q, f, u, proveedorDigitos); });
}

void ListaOrdenes::construyeBusqueda(ListQuery& q, const FiltroListaOrdenes& f, const RegUsuario& u,
                                     int proveedorDigitos, int numOC) {
    // Unlike the list, this skips the tab condition, the date range and the supplier filter and
    // keeps only the order chosen in the filter.
    definicion().prepara(q);
    q.setOrden(f.orden);
    condicionesComunes(q, f, u, proveedorDigitos);
    // The number is bound as an integer, after the common conditions.
    q.add(L("NumOC = ?"), {numOC});
}

QString ListaOrdenes::etiquetaTipo(const FiltroListaOrdenes& f, const RegUsuario& u) {
    return ListaDocumentos::etiquetaTipo(f, u);
}

// ---------------------------------------------------------------- free filter

QStringList FiltroLibreOC::estatusOfrecidos() {
    // "Todas S/C" is not a stored status: condiciones turns it into Estatus <> 'Cancelada'.
    return {L("Cotización"), L("No Recibido"), L("Parc.Recibido"), L("Tot.Recibido"), L("Cancelado"),
            L("Todas S/C")};
}

QStringList FiltroLibreOC::ordenesOfrecidas() {
    return {L("Ord.Compra"), L("Proveedor"), L("Fecha"),  L("Comprador"),
            L("Referencia"), L("Estatus"),   L("Total"), L("Contrato")};
}

// Parallel to ordenesOfrecidas: entry i here is the columns for name i there, and
// FiltroLibreOC::orden indexes this list.
std::vector<ListQuery::Orden> FiltroLibreOC::ordenes() {
    const QString k = L(",Cia,Oficina,NumOC");
    return {{L("Ord.Compra"), L("Cia,Oficina,NumOC")}, {L("Proveedor"), L("Proveedor") + k},
            {L("Fecha"), L("Fecha") + k},               {L("Comprador"), L("Comprador") + k},
            {L("Referencia"), L("Referencia") + k},     {L("Estatus"), L("Estatus") + k},
            {L("Total"), L("Total") + k},               {L("Contrato"), L("Contrato") + k}};
}

namespace {

// One condition of the free filter: the expression text, the SQL text shown, and the bound form.
struct CondLibre {
    // expresion feeds the expression memo, sql the SQL memo, and bound with binds the query that
    // aplica builds.
    QString expresion, sql, bound;
    Binds binds;
    bool patron = false; // bound is a literal prefix match on column
    QString columna, texto;
};


// Conditions are produced in a fixed order, one group after another, and only for checked groups;
// a checked group can still add nothing. E.g. usaNumero with only numeroHasta "120" adds NumOC <=
// '120' to both memos and NumOC <= ? bound to "120", which aplica later turns into the integer
// 120.
std::vector<CondLibre> condiciones(const FiltroLibreOC& f) {
    std::vector<CondLibre> out;
    // Equality by default; sep lets the status group reuse it for <>.
    auto igual = [&](const char* col, const QString& v, const char* sep = " = ") {
        CondLibre c;
        c.expresion = L(col) + L(sep) + quoted(v);
        c.sql = c.expresion;
        c.bound = L(col) + L(sep) + L("?");
        c.binds = {v};
        out.push_back(c);
    };
    if (f.usaCia) {
        CondLibre c;
        // The memo shows "Cia= " with no space before the sign, while the bound form has one.
        c.expresion = c.sql = L("Cia= ") + quoted(f.cia);
        c.bound = L("Cia = ?");
        c.binds = {f.cia};
        out.push_back(c);
    }
    if (f.usaOficina) {
        CondLibre c;
        c.expresion = c.sql = L("Oficina= ") + quoted(f.oficina);
        c.bound = L("Oficina = ?");
        c.binds = {f.oficina};
        out.push_back(c);
    }
    if (f.usaNumero) {
        // Each side of the range is optional: a blank bound is skipped, so one side alone gives an
        // open range.
        for (int i = 0; i < 2; ++i) {
            const QString t = (i == 0 ? f.numeroDesde : f.numeroHasta).trimmed();
            if (t.isEmpty()) continue;
            CondLibre c;
            const QString op = i == 0 ? L(" >= ") : L(" <= ");
            c.expresion = c.sql = L("NumOC") + op + quoted(t);
            c.bound = L("NumOC") + op + L("?");
            c.binds = {t};
            out.push_back(c);
        }
    }
    if (f.usaProveedor) {
        for (int i = 0; i < 2; ++i) {
            const QString t = (i == 0 ? f.proveedorDesde : f.proveedorHasta).trimmed();
            if (t.isEmpty()) continue;
            CondLibre c;
            const QString op = i == 0 ? L(" >= ") : L(" <= ");
            // Both bounds are padded to the supplier width before comparing, e.g. "45" with width
            // 6 becomes "000045", so the text comparison agrees with the stored keys.
            c.expresion = c.sql = L("Proveedor") + op + quoted(ListaOrdenes::clave(t, f.proveedorDigitos));
            c.bound = L("Proveedor") + op + L("?");
            c.binds = {ListaOrdenes::clave(t, f.proveedorDigitos)};
            out.push_back(c);
        }
    }
    if (f.usaFecha) {
        CondLibre c;
        // The date group always adds both bounds; the expression memo writes them day-first, the
        // SQL memo month-first, and the query binds the QDate values themselves.
        c.expresion = L("Fecha >= ") + quoted(fechaDMY(f.fechaDesde)) + L(" AND Fecha <= ") +
                      quoted(fechaDMY(f.fechaHasta));
        c.sql = L("Fecha >= ") + quoted(fechaMDY(f.fechaDesde)) + L(" AND Fecha <= ") +
                quoted(fechaMDY(f.fechaHasta));
        c.bound = L("Fecha >= ? AND Fecha <= ?");
        c.binds = {f.fechaDesde, f.fechaHasta};
        out.push_back(c);
    }
    if (f.usaEstatus) {
        // Only "SI" or "NO" add a processed condition; the memo shows it as a flag, the SQL and
        // bound forms compare with 1 or 0.
        if (f.procesada == L("SI")) {
            CondLibre c;
            c.expresion = L("Procesada");
            c.sql = c.bound = L("Procesada=1");
            out.push_back(c);
        } else if (f.procesada == L("NO")) {
            CondLibre c;
            c.expresion = L("NOT Procesada");
            c.sql = c.bound = L("Procesada=0");
            out.push_back(c);
        }
        // With an empty status only the processed condition, if any, is added.
        if (f.estatus == L("Todas S/C"))
            igual("Estatus", L("Cancelada"), " <> ");
        else if (!f.estatus.isEmpty())
            igual("Estatus", f.estatus);
    }
    if (f.usaComprador) igual("Comprador", f.comprador);
    // The memo shows an equality, the SQL memo a LIKE prefix, and the query uses the literal
    // prefix match through patron, so bound and binds stay empty.
    if (f.usaReferencia) {
        CondLibre c;
        c.expresion = L("Referencia = ") + quoted(f.referencia);
        c.sql = L("Referencia LIKE ") + quoted(f.referencia + L("%"));
        c.patron = true;
        c.columna = L("Referencia");
        c.texto = f.referencia;
        out.push_back(c);
    }
    if (f.usaContrato) {
        CondLibre c;
        // An empty contract box still adds a condition: in the query the column is compared as
        // greater than "%".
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
    return out;
}

} // namespace

// True when no checked group adds a condition, e.g. usaNumero checked with both bounds blank.
bool FiltroLibreOC::vacio() const {
    return condiciones(*this).empty();
}

QString FiltroLibreOC::expresion() const {
    QStringList parts;
    for (const CondLibre& c : condiciones(*this))
        parts << c.expresion;
    return parts.join(L(" AND "));
}

QString FiltroLibreOC::sql() const {
    QStringList parts;
    for (const CondLibre& c : condiciones(*this))
        parts << c.sql;
    const auto o = ordenes();
    // No ORDER BY when ordering is off or orden falls outside the eight orders.
    const QString orderBy =
        usaOrden && orden >= 0 && orden < int(o.size()) ? L(" ORDER BY ") + o[size_t(orden)].columnas : QString();
    if (parts.isEmpty()) return L("SELECT * FROM KRVOCC") + orderBy;
    return L("SELECT * FROM KRVOCC WHERE ") + parts.join(L(" AND ")) + orderBy;
}

bool FiltroLibreOC::aplica(ListQuery& q, QString* error) const {
    // Stops at the first order number that is not an integer, e.g. "12a" gives "'12a' is not a
    // valid integer value"; conditions added before it stay on q.
    for (const CondLibre& c : condiciones(*this)) {
        if (c.patron) {
            // Prefix conditions go through AgregaEmpiezaLiteral, which the list header says
            // matches a typed "%", "_" or backslash as itself.
            AgregaEmpiezaLiteral(q, c.columna, c.texto);
            continue;
        }
        Binds b = c.binds;
        // Only the number range's bound text starts with "NumOC", so only its values are converted
        // to integers.
        if (c.bound.startsWith(L("NumOC"))) {
            bool ok = false;
            const int n = b.first().toString().toInt(&ok);
            if (!ok) {
                if (error) *error = L("'%1' is not a valid integer value").arg(b.first().toString());
                return false;
            }
            b = {n};
        }
        q.add(c.bound, b);
    }
    if (usaOrden) {
        // The query's own orders are replaced with the free filter's eight before the index is
        // chosen, since orden counts in this list.
        q.setOrdenes(ordenes());
        q.setOrden(orden);
    }
    return true;
}

// ---------------------------------------------------------------- pending orders

DefinicionLista PendientesOC::encabezados() {
    // The pending headers reuse the main list's columns and titles, with only the key order.
    DefinicionLista d = ListaOrdenes::definicion();
    d.ordenes = {{L("Ord.Compra"), L("Cia,Oficina,NumOC")}};
    d.mensajeError = L("Error al Abrir Tabla KRVOCC");
    return d;
}

namespace {
DefinicionLista lineasBase() {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVOCD");
    d.mensajeError = L("Error al Abrir Tabla KRVOCD");
    // Shared by lineas and todas; the Facturado column is titled "Recibido", and the line key adds
    // Orden to the order's key.
    d.titulos = {{L("Facturado"), L("Recibido")},
                 {L("Cia"), L("Cía.")},
                 {L("NumOC"), L("# O.C.")},
                 {L("Proveedor"), L("Prov")},
                 {L("PorcIva"), L("% IVA")}};
    d.tablas = {L("KRVOCD")};
    d.claves = {L("Cia"), L("Oficina"), L("NumOC"), L("Orden")};
    return d;
}
} // namespace

DefinicionLista PendientesOC::lineas() {
    DefinicionLista d = lineasBase();
    d.ordenes = {{L("Orden"), L("Orden")}};
    d.visibles = {L("Orden"),     L("Producto"),  L("Nombre"),    L("Cantidad"), L("Unidad"),
                  L("Costo"),     L("Facturado"), L("Pendiente"), L("Cancelado")};
    return d;
}

DefinicionLista PendientesOC::todas() {
    DefinicionLista d = lineasBase();
    d.ordenes = {{L("Producto"), L("Producto")}};
    d.visibles = {L("Producto"), L("Nombre"),  L("Cantidad"), L("Facturado"), L("Pendiente"),
                  L("Cancelado"), L("Cia"),    L("Oficina"),  L("NumOC"),     L("Proveedor")};
    return d;
}

void PendientesOC::construyeLineas(ListQuery& q, const QVariant& cia, const QVariant& oficina,
                                   const QVariant& numOC) {
    lineas().prepara(q);
    // Only lines with something pending; a null order number binds -1 instead of null, and the
    // company and office are bound as text.
    q.add(L("Cia = ? AND Oficina = ? AND NumOC = ? AND Pendiente > 0"),
          {cia.toString(), oficina.toString(), numOC.isNull() ? QVariant(-1) : QVariant(numOC.toInt())});
}

// ---------------------------------------------------------------- order picker

QStringList SelecOrden::indices() {
    // Parallel to camposIndice and to the orders of definicion(): entry i names the order whose
    // leading column is entry i there, and construye selects by that same index.
    return {L("PK_KRVOCC"), L("IdxProveedor"), L("IdxFecha"), L("IdxEstatus"), L("IdxComprador")};
}

QStringList SelecOrden::camposIndice() {
    return {L("NumOC"), L("Proveedor"), L("Fecha"), L("Estatus"), L("Comprador")};
}

DefinicionLista SelecOrden::definicion() {
    DefinicionLista d = ListaOrdenes::definicion();
    const QString k = L(",Cia,Oficina,NumOC");
    d.ordenes = {{L("PK_KRVOCC"), L("Cia,Oficina,NumOC")},
                 {L("IdxProveedor"), L("Proveedor") + k},
                 {L("IdxFecha"), L("Fecha") + k},
                 {L("IdxEstatus"), L("Estatus") + k},
                 {L("IdxComprador"), L("Comprador") + k}};
    d.mensajeError = L("Error al Abrir Tabla KRVOCC");
    // Only these two titles change; the rest come from the main list's definition.
    d.titulos[L("Cia")] = L("Cía.");
    d.titulos[L("Total")] = L("Total");
    d.visibles = {L("Cia"),      L("Oficina"), L("NumOC"),  L("Proveedor"), L("ProveedorNombre"), L("Fecha"),
                  L("Total"),    L("Moneda"),  L("Procesada"), L("EsPedido"), L("Tipo"),          L("Estatus"),
                  L("Comprador"), L("Liga"),   L("Obra"),   L("Contrato")};
    return d;
}

DefinicionLista SelecOrden::lineas() {
    return PendientesOC::lineas();
}

void SelecOrden::construye(ListQuery& q, int indice) {
    definicion().prepara(q);
    q.setOrden(indice);
    // The picker's fixed condition, with the statuses written into the statement.
    q.add(L("Procesada=1 AND Estatus <> 'Tot.Recibido' AND Estatus <> 'Cancelada'"));
}

} // namespace krv3
