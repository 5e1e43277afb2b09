/*
 * Builds the list and picker queries over the contract tables: pickers for a contract, its works,
 * its three account levels and its change orders, the main contract list with status tabs, and two
 * survey analyses. Each definicion() returns a DefinicionLista with the select head, orders,
 * titles, visible columns and key columns. Each construye() first prepares the ListQuery from that
 * definition, then adds WHERE conditions taken from a filter, the user's record and the
 * parameters. The contract list and the survey analyses share one select head that computes
 * availability and percentages in SQL from the stored amounts.
 */
#include "core/contracts/ListaContratos.h"

#include "core/common/Texto.h"
#include "core/data/Parametros.h"
#include "core/data/RegUsuario.h"
#include "core/orders/ListaOrdenes.h"
#include "core/works/ListaObras.h"

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
// An empty value adds nothing, so blank filter fields do not narrow the list.
void igual(ListQuery& q, const char* columna, const QString& valor) {
    if (!valor.isEmpty()) q.add(L(columna) + L(" = ?"), {valor});
}
// Widths come from the work's account picker, so codes typed here are filled to the same width as
// in the work's tree.
int ancho(NivelCuenta nivel, const Parametros& p) {
    return SelecCuentaObra::ancho(nivel, p);
}
} // namespace

// ---------------------------------------------------------------- contract picker

DefinicionLista SelecContrato::definicion() {
    // The contract picker reads KRVContrato directly, with the three-column key as its only order.
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVContrato");
    d.ordenes = {{L("Cia,Oficina,Contrato"), L("Cia,Oficina,Contrato"), L("Contrato")}};
    d.mensajeError = L("Error al Abrir Tabla KRVContrato");
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("Cia"), L("Cía.")},
                 {L("Proveedor"), L("Prov.")},
                 {L("FechaInicio"), L("Fecha Inicio")},
                 {L("FechaFin"), L("Fecha Fin")},
                 {L("TipoContrato"), L("Tipo de Contrato")},
                 {L("Monto"), L("Monto Contrato")},
                 {L("MontoAgregado"), L("Monto Agregado")},
                 {L("ProveedorNombre"), L("Nombre de Proveedor")},
                 {L("TipoObra"), L("Tipo de Obra")},
                 {L("MontoRevisado"), L("Monto Revisado")},
                 {L("Pagado"), L("Ejercido")},
                 {L("Nombre"), L("Alcance de Contrato")},
                 {L("UltimaActualizacion"), L("Ult.Actualización")},
                 {L("UltimaActualizacionHora"), L("Hora")}};
    d.visibles = {L("Cia"),
                  L("Oficina"),
                  L("Contrato"),
                  L("Proveedor"),
                  L("Fecha"),
                  L("FechaInicio"),
                  L("FechaFin"),
                  L("TipoContrato"),
                  L("Monto"),
                  L("MontoAgregado"),
                  L("Estatus"),
                  L("ProveedorNombre"),
                  L("TipoObra"),
                  L("Moneda"),
                  L("MontoRevisado"),
                  L("Pagado"),
                  L("Nombre"),
                  L("UltimaActualizacion"),
                  L("UltimaActualizacionHora")};
    d.tablas = {L("KRVContrato")};
    d.claves = {L("Cia"), L("Oficina"), L("Contrato")};
    return d;
}

DefinicionLista SelecContrato::definicionObras() {
    // The works of one contract; Obra alone is the key because construyeObras already fixes
    // company, office and contract.
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVContratoObra");
    d.ordenes = {{L("Obra"), L("Obra")}};
    d.mensajeError = L("Error al Abrir Tabla KRVContratoObra");
    d.titulos = {{L("ObraNombre"), L("Nombre de Obra")}};
    d.visibles = {L("Obra"), L("ObraNombre")};
    d.tablas = {L("KRVContratoObra")};
    d.claves = {L("Obra")};
    return d;
}

QString SelecContrato::titulo(const FiltroSelecContrato& f) {
    return L("Selecciona Contrato. Cía: ") + f.cia + L(" Oficina: ") + f.oficina + L(" Estatus: ") +
           f.estatus;
}

// The user's forced work type and the filter's type are added as two separate conditions; the
// contract list instead uses the forced type in place of the filter's.
void SelecContrato::construye(ListQuery& q, const FiltroSelecContrato& f, const RegUsuario& u) {
    definicion().prepara(q);
    igual(q, "Cia", f.cia);
    igual(q, "Oficina", f.oficina);
    igual(q, "Proveedor", f.proveedor);
    igual(q, "Estatus", f.estatus);
    q.addStartsWith(L("Contrato"), f.contrato);
    q.addStartsWith(L("Nombre"), f.nombre);
    q.addEquals(L("TipoObra"), TipoObraObligado(u));
    q.addEquals(L("TipoObra"), f.tipoObra);
}

void SelecContrato::construyeObras(ListQuery& q, const QVariant& cia, const QVariant& oficina,
                                   const QVariant& contrato, const QString& obra) {
    definicionObras().prepara(q);
    // Company, office and contract are always bound, even when empty, unlike the optional work
    // code.
    q.add(L("Cia = ? AND Oficina = ? AND Contrato = ?"), {cia, oficina, contrato});
    igual(q, "Obra", obra);
}

QString SelecContrato::mensajeSinSeleccion() {
    return L("No Existe Contrato u Obra Seleccionada. Revisar...");
}

// ---------------------------------------------------------------- account pickers

QString SelecCuentaContrato::tabla(NivelCuenta nivel) {
    // SubSubCuenta breaks out to the return after the switch, so that level and any other value
    // read the leaf table.
    switch (nivel) {
    case NivelCuenta::Cuenta:
        return L("KRVContratoCuenta");
    case NivelCuenta::SubCuenta:
        return L("KRVContratoSubCuenta");
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("KRVContratoSubSubCuenta");
}

std::vector<ListQuery::Orden> SelecCuentaContrato::ordenes(NivelCuenta nivel) {
    const QString c = CuentaObraRules::columnaCodigo(nivel);
    // Two orders: by the level's code column, or by name with the code breaking ties.
    return {{c, c, L("Cuenta")}, {L("Nombre,") + c, L("Nombre,") + c, L("Nombre")}};
}

DefinicionLista SelecCuentaContrato::definicion(NivelCuenta nivel) {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM ") + tabla(nivel);
    d.ordenes = ordenes(nivel);
    d.mensajeError = L("Error al Abrir Tabla ") + tabla(nivel);
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("SubCuenta"), L("SubCta.")}, {L("SubSubCuenta"), L("SubSubCta.")}};
    d.visibles = QStringList{L("Cuenta")};
    // Visible columns grow with the level: Cuenta; Cuenta, SubCuenta; or Cuenta, SubCuenta,
    // SubSubCuenta; then Nombre.
    if (nivel != NivelCuenta::Cuenta) d.visibles << L("SubCuenta");
    if (nivel == NivelCuenta::SubSubCuenta) d.visibles << L("SubSubCuenta");
    d.visibles << L("Nombre");
    d.tablas = {tabla(nivel)};
    // The keys are the visible columns without the trailing Nombre, so at sub-account level
    // Cuenta, SubCuenta, Nombre gives Cuenta, SubCuenta.
    d.claves = d.visibles.mid(0, d.visibles.size() - 1);
    return d;
}

QString SelecCuentaContrato::titulo(const FiltroSelecCuentaContrato& f) {
    const QString base = L(" Cía: ") + f.cia + L(" Oficina: ") + f.oficina + L(" Contrato: ") + f.contrato +
                         L(" Obra: ") + f.obra;
    // Each deeper level adds its parent codes to the title.
    switch (f.nivel) {
    case NivelCuenta::Cuenta:
        return L("Selecciona Cuenta Contable.") + base;
    case NivelCuenta::SubCuenta:
        return L("Selecciona SubCuenta Contable.") + base + L(" Cta: ") + f.cuenta;
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("Selecciona SubSubCuenta Contable.") + base + L(" Cta: ") + f.cuenta + L(" SubCta: ") +
           f.subCuenta;
}

namespace {
// Contract and work conditions shared by the account and change-order pickers; empty fields are
// skipped.
void condicionesContrato(ListQuery& q, const FiltroSelecCuentaContrato& f) {
    igual(q, "Cia", f.cia);
    igual(q, "Oficina", f.oficina);
    igual(q, "Contrato", f.contrato);
    igual(q, "Obra", f.obra);
}
} // namespace

void SelecCuentaContrato::construye(ListQuery& q, const FiltroSelecCuentaContrato& f, const Parametros& p) {
    definicion(f.nivel).prepara(q);
    q.setOrden(f.orden);
    condicionesContrato(q, f);
    // Parent codes narrow only the levels below them; an account-level query ignores them.
    if (f.nivel != NivelCuenta::Cuenta) igual(q, "Cuenta", f.cuenta);
    if (f.nivel == NivelCuenta::SubSubCuenta) igual(q, "SubCuenta", f.subCuenta);
    // A typed code is filled with zeros to the level's width before an exact match, so it compares
    // against the stored zero-filled code.
    if (!f.codigo.isEmpty())
        q.add(CuentaObraRules::columnaCodigo(f.nivel) + L(" = ?"),
              {RellenaCaracter(true, f.codigo, QLatin1Char('0'), ancho(f.nivel, p))});
    q.addStartsWith(L("Nombre"), f.nombre);
}

// ---------------------------------------------------------------- change-order picker

DefinicionLista SelecOrdenCambioContrato::definicion() {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVContratoSubSubCuentaA");
    d.ordenes = {{L("OrdenCambio"), L("OrdenCambio")}};
    d.mensajeError = L("Error al Abrir Tabla KRVContratoSubSubCuentaA");
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("Cia"), L("Cía.")},
                 {L("SubCuenta"), L("SubCta.")},
                 {L("SubSubCuenta"), L("SubSubCta.")},
                 {L("OrdenCambio"), L("Ord.Cambio")},
                 {L("MontoAgregado"), L("Monto Ord.Cambio")},
                 {L("Dolares"), L("Dólares")},
                 {L("TipoCambio"), L("T.Cambio")}};
    d.visibles = {L("Cia"),           L("Oficina"),      L("Contrato"),    L("Obra"),       L("Cuenta"),
                  L("SubCuenta"),     L("SubSubCuenta"), L("OrdenCambio"), L("Fecha"),      L("Nombre"),
                  L("MontoAgregado"), L("Tipo"),         L("Dolares"),     L("TipoCambio"), L("Comentario")};
    d.tablas = {L("KRVContratoSubSubCuentaA")};
    d.claves = {L("Obra"), L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("OrdenCambio")};
    return d;
}

QString SelecOrdenCambioContrato::titulo(const FiltroSelecCuentaContrato& f) {
    return L("Selecciona Orden de Cambio de Contrato. Cía: ") + f.cia + L(" Oficina: ") + f.oficina +
           L(" Contrato: ") + f.contrato + L(" Obra: ") + f.obra;
}

void SelecOrdenCambioContrato::construye(ListQuery& q, const FiltroSelecCuentaContrato& f,
                                         const Parametros& p) {
    // There is no setOrden call here, so this picker keeps its single order by change-order
    // number.
    definicion().prepara(q);
    condicionesContrato(q, f);
    // The code here is always a leaf code, filled to the leaf width.
    if (!f.codigo.isEmpty())
        q.add(L("SubSubCuenta = ?"),
              {RellenaCaracter(true, f.codigo, QLatin1Char('0'), ancho(NivelCuenta::SubSubCuenta, p))});
    q.addStartsWith(L("Nombre"), f.nombre);
}


// ---------------------------------------------------------------- list of contracts

namespace {

// A null amount counts as zero in every derived expression.
QString monto(const char* column) {
    return L("COALESCE(%1, 0)").arg(L(column));
}

// The amounts derived from the stored ones, as the contract rules compute them.
QString derivados() {
    // The revised amount is Monto plus MontoAgregado, and the available amount is that minus
    // committed and paid: 100,000 plus 9,550.50, with 50,000 committed and 30,000 paid, leaves
    // 29,550.50.
    const QString revisado = L("(") + monto("Monto") + L(" + ") + monto("MontoAgregado") + L(")");
    // The exercised figure without retentions adds the VAT and ISR retentions back to Pagado,
    // while the committed figure subtracts them.
    const QString retenciones = monto("RetencionIVA") + L(" + ") + monto("RetencionISR");
    const QString ejercidoSRet = L("(") + monto("Pagado") + L(" + ") + retenciones + L(")");
    const QString disponible =
        revisado + L(" - ") + monto("Comprometido") + L(" - ") + monto("Pagado");
    const QString dolaresRevisado = L("(") + monto("MontoDolares") + L(" + ") + monto("MontoDolaresAgregado") + L(")");
    // Each amount is rounded to 4 decimals. EstatusDisponible is 1 while the available amount is
    // at least -0.01, allowing a cent of overrun. PorcEjercidoSRet divides by the stored
    // MontoRevisado, not by the sum above, and is null when that column is 0, because the CASE has
    // no ELSE.
    return L("ROUND(") + disponible + L(", 4) AS Disponible, ROUND(") + monto("Comprometido") + L(" - ") +
           monto("RetencionIVA") + L(" - ") + monto("RetencionISR") + L(", 4) AS ComprometidoSRet, ROUND(") +
           ejercidoSRet + L(", 4) AS EjercidoSRet, ROUND(") + revisado + L(" - ") + ejercidoSRet +
           L(", 4) AS DisponibleSRet, ROUND(") + dolaresRevisado + L(", 4) AS MontoDolaresRevisado, ROUND(") +
           dolaresRevisado + L(" - ") + monto("MontoDolaresEjercido") +
           L(", 4) AS MontoDolaresRestante, CASE WHEN ROUND(") + disponible +
           L(", 4) >= -0.01 THEN 1 ELSE 0 END AS EstatusDisponible, CASE WHEN ") + monto("MontoRevisado") +
           L(" <> 0 THEN ROUND(") + ejercidoSRet + L(" * 100.0 / ") + monto("MontoRevisado") +
           L(", 4) END AS PorcEjercidoSRet");
}

// Titles, visible columns and keys shared by the contract list and the survey analyses; the
// derived columns are listed as amounts and EstatusDisponible as a mark.
void titulosContrato(DefinicionLista& d) {
    d.importes = {L("Disponible"),           L("ComprometidoSRet"),     L("EjercidoSRet"), L("DisponibleSRet"),
                  L("MontoDolaresRevisado"), L("MontoDolaresRestante"), L("PorcEjercidoSRet")};
    d.marcas = {L("EstatusDisponible")};
    d.titulos = {{L("Cia"), L("Cía.")},
                 {L("Proveedor"), L("Prov.")},
                 {L("Monto"), L("Monto Contrato")},
                 {L("MontoAgregado"), L("Monto Agregado")},
                 {L("MontoRevisado"), L("Monto Revisado")},
                 {L("ComprometidoSRet"), L("Comprometido")},
                 {L("Pagado"), L("Ejercido")},
                 {L("RetencionISR"), L("Retención ISR")},
                 {L("RetencionIVA"), L("Retención IVA")},
                 {L("EjercidoSRet"), L("Ejercido S/Ret.")},
                 {L("PorcEjercidoSRet"), L("% Ejercido S/Ret.")},
                 {L("DisponibleSRet"), L("Disponible S/Ret")},
                 {L("ProveedorNombre"), L("Nombre de Proveedor")},
                 {L("TipoObra"), L("Tipo de Obra")},
                 {L("FechaInicio"), L("Fecha Inicio")},
                 {L("FechaFin"), L("Fecha Fin")},
                 {L("TipoContrato"), L("Tipo de Contrato")},
                 {L("RetencionFG"), L("Retenido F.G.")},
                 {L("AmortizadoFG"), L("Amortizado F.G.")},
                 {L("Nombre"), L("Alcance de Contrato")},
                 {L("MontoDolares"), L("Monto Dólares")},
                 {L("MontoDolaresAgregado"), L("Monto Dólares Agregado")},
                 {L("MontoDolaresRevisado"), L("Monto Dólares Revisado")},
                 {L("Paridad"), L("T.Cambio")},
                 {L("MontoDolaresEjercido"), L("Ejercido Dólares")},
                 {L("MontoDolaresRestante"), L("Restante Dólares")},
                 {L("UltimaActualizacion"), L("Ult.Actualización")},
                 {L("UltimaActualizacionHora"), L("Hora")},
                 {L("EstatusPresupuesto"), L("Estatus Presup.")},
                 {L("EstatusPresupuestoG"), L("Global Obra")},
                 {L("EstatusDisponible"), L("Estatus Disp.")},
                 {L("EncuestaTM"), L("Encuesta TM")},
                 {L("UltimaEncuesta"), L("Ult.Encuesta")},
                 {L("CalificacionPromedio"), L("Calif.Prom.")}};
    d.visibles = {L("Cia"),
                  L("Oficina"),
                  L("Contrato"),
                  L("Proveedor"),
                  L("Fecha"),
                  L("Monto"),
                  L("MontoAgregado"),
                  L("MontoRevisado"),
                  L("ComprometidoSRet"),
                  L("Pagado"),
                  L("Disponible"),
                  L("RetencionISR"),
                  L("RetencionIVA"),
                  L("EjercidoSRet"),
                  L("DisponibleSRet"),
                  L("Estatus"),
                  L("ProveedorNombre"),
                  L("TipoObra"),
                  L("FechaInicio"),
                  L("FechaFin"),
                  L("TipoContrato"),
                  L("Moneda"),
                  L("RetencionFG"),
                  L("AmortizadoFG"),
                  L("Responsable"),
                  L("Nombre"),
                  L("MontoDolares"),
                  L("MontoDolaresAgregado"),
                  L("MontoDolaresRevisado"),
                  L("Paridad"),
                  L("MontoDolaresEjercido"),
                  L("MontoDolaresRestante"),
                  L("UltimaActualizacion"),
                  L("UltimaActualizacionHora"),
                  L("EstatusPresupuesto"),
                  L("EstatusPresupuestoG"),
                  L("EstatusDisponible"),
                  L("Encuesta"),
                  L("EncuestaTM"),
                  L("UltimaEncuesta"),
                  L("CalificacionPromedio")};
    d.tablas = {L("KRVContrato")};
    d.claves = {L("Cia"), L("Oficina"), L("Contrato")};
}

// The box, office, work-type and user conditions shared by the list and the search by number.
void condicionesLista(ListQuery& q, const FiltroListaContratos& f, const RegUsuario& u, const Parametros& p) {
    // Contract and supplier name match as literal prefixes.
    AgregaEmpiezaLiteral(q, L("Contrato"), f.contrato);
    // The supplier code is trimmed on the right and zero-filled to ProveedorDigitos before an
    // exact match.
    if (!QuitaBlancosDerecha(f.proveedor).isEmpty())
        q.add(L("Proveedor = ?"), {RellenaCaracter(true, QuitaBlancosDerecha(f.proveedor), QLatin1Char('0'),
                                                   p.ProveedorDigitos)});
    AgregaEmpiezaLiteral(q, L("ProveedorNombre"), f.nombreProveedor);
    const QString obra = QuitaBlancosDerecha(f.obra);
    // A work filter keeps contracts that have that work among their KRVContratoObra rows, with the
    // code zero-filled to 4 characters as in 0001; EXISTS keeps each contract once however many
    // works it has.
    if (!obra.isEmpty())
        q.add(L("EXISTS (SELECT 1 FROM KRVContratoObra AS B WHERE KRVContrato.Cia = B.Cia AND "
                "KRVContrato.Oficina = B.Oficina AND KRVContrato.Contrato = B.Contrato AND B.Obra = ?)"),
              {RellenaCaracter(true, obra, QLatin1Char('0'), 4)});
    const QString obligado = TipoObraObligado(u);
    // A work type forced on the user replaces the filter's type.
    q.addEquals(L("TipoObra"), obligado.isEmpty() ? f.tipoObra : obligado);
    if (!f.oficina.isEmpty()) q.add(L("Oficina = ?"), {f.oficina});
    const QString contratos = u.FiltroContratos.trimmed();
    // The user's contract filter is SQL text placed as it is, inside parentheses, against
    // KRVContrato's columns.
    if (!contratos.isEmpty()) q.add(L("(") + contratos + L(")"));
    const QString obras = u.FiltroObrasB.trimmed();
    // The user's works filter is SQL text evaluated inside the subquery, where the work rows go by
    // alias B.
    if (!obras.isEmpty())
        q.add(L("EXISTS (SELECT 1 FROM KRVContratoObra AS B WHERE KRVContrato.Cia = B.Cia AND "
                "KRVContrato.Oficina = B.Oficina AND KRVContrato.Contrato = B.Contrato AND (") +
              obras + L("))"));
}

} // namespace

QStringList ListaContratos::tabs() {
    return {L("Todos"), L("Pendientes"), L("Abiertos"), L("Cerrados"), L("Cancelados")};
}

std::vector<ListQuery::Orden> ListaContratos::ordenes() {
    // Every order except the first ends with the full key, so ties on date, type, status, supplier
    // or work type come out in a fixed order.
    const QString k = L(",Cia,Oficina,Contrato");
    return {{L("Contrato"), L("Cia,Oficina,Contrato")},
            {L("Fecha"), L("Fecha") + k},
            {L("Tipo de Contrato"), L("TipoContrato") + k},
            {L("Estatus"), L("Estatus") + k},
            {L("Proveedor"), L("Proveedor") + k},
            {L("Tipo de Obra"), L("TipoObra") + k}};
}

QString ListaContratos::cabeza() {
    // The survey analyses reuse this head, so both show the same derived columns.
    return L("SELECT KRVContrato.*, ") + derivados() + L(" FROM KRVContrato");
}

DefinicionLista ListaContratos::definicion() {
    DefinicionLista d;
    d.cabeza = cabeza();
    d.ordenes = ordenes();
    d.mensajeError = L("Error al Abrir Tabla KRVContrato. Filtros Predefinidos");
    titulosContrato(d);
    d.tablas = {L("KRVContrato"), L("KRVContratoObra")};
    return d;
}

QString ListaContratos::condicionTab(int tab) {
    // Each status tab maps to one Estatus value; any other tab value returns an empty condition,
    // which construye skips.
    switch (tab) {
    case FiltroListaContratos::Pendientes:
        return L("(Estatus='PENDIENTE')");
    case FiltroListaContratos::Abiertos:
        return L("(Estatus='ABIERTO')");
    case FiltroListaContratos::Cerrados:
        return L("(Estatus='CERRADO')");
    case FiltroListaContratos::Cancelados:
        return L("(Estatus='CANCELADO')");
    default:
        return QString();
    }
}

void ListaContratos::construye(ListQuery& q, const FiltroListaContratos& f, const RegUsuario& u,
                               const Parametros& p) {
    definicion().prepara(q);
    q.setOrden(f.orden);
    condicionesLista(q, f, u, p);
    const QString tab = condicionTab(f.tab);
    if (!tab.isEmpty()) q.add(tab);
}

void ListaContratos::construyeBusqueda(ListQuery& q, const FiltroListaContratos& f, const RegUsuario& u,
                                       const Parametros& p, const QString& oficina, const QString& contrato) {
    // Same base conditions as the list, but the tab is ignored and the office and contract must
    // match exactly; with an office in the filter, the office is tested twice.
    definicion().prepara(q);
    q.setOrden(f.orden);
    condicionesLista(q, f, u, p);
    q.add(L("Oficina = ? AND Contrato = ?"), {oficina, contrato});
}

QString ListaContratos::etiquetaTipo(const FiltroListaContratos& f, const RegUsuario& u) {
    // A forced work type wins; otherwise the filter's type is used, or TODAS when that is empty.
    const QString obligado = TipoObraObligado(u);
    if (!obligado.isEmpty()) return obligado;
    return f.tipoObra.isEmpty() ? L("TODAS") : f.tipoObra;
}

// ---------------------------------------------------------------- survey analyses

QString AnalisisEncuestas::titulo(int seleccion) {
    // Any selection other than Terminados25a50 gets the 100 % title.
    return seleccion == Terminados25a50 ? L("Terminados 25% a 50% de Mayor a menor")
                                        : L("Terminados 100% de Mayor a menor (sin encuesta)");
}

QString AnalisisEncuestas::etiquetaRango(int seleccion) {
    return seleccion == Terminados25a50 ? L("Terminados 25% a 50% de Mayor a menor")
                                        : L("Terminados 100% de Mayor a menor");
}

DefinicionLista AnalisisEncuestas::definicion() {
    DefinicionLista d;
    d.cabeza = ListaContratos::cabeza();
    // The only order is by revised amount, largest first.
    d.ordenes = {{L("MontoRevisado"), L("(Monto+MontoAgregado) DESC")}};
    d.mensajeError = L("Error al Abrir Tabla KRVContrato");
    titulosContrato(d);
    // The percentage column goes right after EjercidoSRet; the plain list does not show it.
    d.visibles.insert(d.visibles.indexOf(L("EjercidoSRet")) + 1, L("PorcEjercidoSRet"));
    return d;
}

namespace {
// A stored amount as a whole number of ten-thousandths: exact on both engines.
QString diezmilesimos(const QString& expr) {
    // Scales by 10,000 and rounds to an integer, so 1,234.56789 becomes 12,345,679 and the
    // comparisons below use whole numbers instead of decimal division.
    return L("CAST(ROUND((") + expr + L(") * 10000) AS BIGINT)");
}
} // namespace

void AnalisisEncuestas::construye(ListQuery& q, int seleccion) {
    definicion().prepara(q);
    // The exercised amount here is Pagado plus both retentions, the same sum as EjercidoSRet.
    const QString ejercido = diezmilesimos(monto("Pagado") + L(" + ") + monto("RetencionIVA") + L(" + ") +
                                           monto("RetencionISR"));
    const QString revisado = diezmilesimos(monto("MontoRevisado"));
    // Keeps only construction contracts, open or closed, dated on or after desde(), with a
    // positive revised amount.
    q.add(L("Fecha >= ?"), {desde()});
    q.add(L("TipoObra = 'CONSTRUCCION'"));
    q.add(L("(Estatus = 'ABIERTO' OR Estatus = 'CERRADO')"));
    q.add(revisado + L(" > 0"));
    if (seleccion == Terminados25a50) {
        // The stored parts of the revised amount must also add up to more than zero.
        q.add(L("(COALESCE(Monto, 0) + COALESCE(MontoAgregado, 0)) > 0"));
        // 25 % <= ejercido / revisado <= 50 %
        q.add(L("4 * ") + ejercido + L(" >= ") + revisado);
        q.add(L("2 * ") + ejercido + L(" <= ") + revisado);
    } else {
        // Together with the next condition, for Encuesta values of 0 or 1 this keeps only
        // contracts whose Encuesta is 0 or null, whatever EncuestaTM holds: Encuesta 1 with
        // EncuestaTM 0 fails here, and Encuesta 1 with EncuestaTM 1 fails the next condition.
        q.add(L("(COALESCE(Encuesta, 0) = 0 OR COALESCE(EncuestaTM, 0) = 1)"));
        q.add(L("NOT (COALESCE(Encuesta, 0) = 1 AND COALESCE(EncuestaTM, 0) = 1)"));
        // ejercido / revisado >= 99.99 %
        q.add(L("10000 * ") + ejercido + L(" >= 9999 * ") + revisado);
    }
}

} // namespace krv3
