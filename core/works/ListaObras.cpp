/*
 * Builds the SQL pieces behind three list windows: the list of works over KRVObra, the work
 * picker, and the account pickers for each level of a work's account tree. Each build function
 * fills a ListQuery owned by the caller. It sets the head SELECT, the order choices and the chosen
 * order, then adds conditions, with typed values bound as parameters. The list of works computes
 * its amounts in SQL, wrapping each column in COALESCE so a null counts as zero, and flags whether
 * the remaining and potential amounts stay within budget. Users whose Tipo is OPERADOR or
 * SUPERVISOR are held to their own work type, and the FiltroObras text on the user record is added
 * to every list and picker of works.
 */
#include "core/works/ListaObras.h"

#include "core/common/Texto.h"
#include "core/data/Parametros.h"
#include "core/data/RegUsuario.h"

namespace krv3 {

namespace {

// Reads the literal as UTF-8, so accented captions such as "Vicerrectoría" and "Número de
// Proyecto" keep their characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// For example, monto("Ejercido") yields "COALESCE(Ejercido, 0)". A null amount then adds as zero
// instead of turning the whole sum into null.
QString monto(const char* column) {
    return L("COALESCE(%1, 0)").arg(L(column));
}

// Within budget down to minus one cent, compared on the four stored decimals.
QString dentro(const QString& expr) {
    // For example, a remaining amount of -0.005 gives 1. A remaining amount of -0.0101 stays
    // -0.0101 after rounding and gives 0.
    return L("CASE WHEN ROUND(%1, 4) >= -0.01 THEN 1 ELSE 0 END").arg(expr);
}

void condicionUsuario(ListQuery& q, const RegUsuario& u) {
    // The filter is spliced in as SQL text, not bound. A filter that is empty or only blanks adds
    // no condition at all.
    const QString filtro = u.FiltroObras.trimmed();
    if (!filtro.isEmpty()) q.add(L("(") + filtro + L(")"));
}

} // namespace

QString TipoObraObligado(const RegUsuario& u) {
    // The match on Tipo is exact and case-sensitive. Only right-hand blanks are removed from
    // TipoObra, so "CONSTRUCCION  " binds as "CONSTRUCCION". An operator with an empty TipoObra
    // gets an empty result and is not bound.
    const bool sujeto = u.Tipo == QLatin1String("OPERADOR") || u.Tipo == QLatin1String("SUPERVISOR");
    return sujeto ? QuitaBlancosDerecha(u.TipoObra) : QString();
}

// ---------------------------------------------------------------- list of works

QString ListaObras::cabeza() {
    // Worked example: Presupuesto 1000 and PresupuestoAgregado 200 give a total of 1200.
    // Subtracting Comprometido 300, PorPagar 100, Ejercido 400 and Ahorrado 50 leaves a restante
    // of 350. Subtracting Potencial 100 from that leaves a potencial of 250.
    const QString total = monto("Presupuesto") + L(" + ") + monto("PresupuestoAgregado");
    const QString restante = total + L(" - ") + monto("Comprometido") + L(" - ") + monto("PorPagar") +
                             L(" - ") + monto("Ejercido") + L(" - ") + monto("Ahorrado");
    const QString potencial = restante + L(" - ") + monto("Potencial");
    // The retenciones text is joined after "Comprometido - " without parentheses, so
    // ComprometidoSRet subtracts both retentions. For example, Comprometido 500, RetencionIVA 16
    // and RetencionISR 10 give 474. EjercidoSRet adds both, so Ejercido 400 gives 426.
    const QString retenciones = monto("RetencionIVA") + L(" - ") + monto("RetencionISR");
    return L("SELECT KRVObra.*, ") + total + L(" AS PresupuestoTotal, ") + restante +
           L(" AS PresupuestoRestante, ") + potencial + L(" AS DisponiblePotencial, ") + dentro(restante) +
           L(" AS EstatusPresupuesto, ") + dentro(potencial) + L(" AS EstatusPotencial, ") +
           monto("Comprometido") + L(" - ") + retenciones + L(" AS ComprometidoSRet, ") + monto("Ejercido") +
           L(" + ") + monto("RetencionIVA") + L(" + ") + monto("RetencionISR") +
           L(" AS EjercidoSRet FROM KRVObra");
}

std::vector<ListQuery::Orden> ListaObras::ordenes() {
    // Each entry holds a caption and the ORDER BY text, and the last two also carry a third
    // string. Every ORDER BY ends in Oficina,Obra, the row key, so rows that tie on the leading
    // column still come in a fixed order.
    return {{L("Obra"), L("Oficina,Obra")},
            {L("Nombre de Obra"), L("Nombre,Oficina,Obra")},
            {L("Fecha Inicio"), L("FechaInicio,Oficina,Obra")},
            {L("Tipo de Obra"), L("TipoObra,Oficina,Obra")},
            {L("Estatus"), L("Estatus,Oficina,Obra")},
            {L("Vicerrectoría"), L("Vicerrectoria,Oficina,Obra")},
            {L("Centro Costos"), L("CentroCostos,Oficina,Obra"), L("Centro de Costos")},
            {L("NumeroProyecto,Oficina,Obra"), L("NumeroProyecto,Oficina,Obra"), L("Número de Proyecto")}};
}

// Builds the full description of the list in one pass. It uses the same head and orders that
// condicionesCaja sets, so the window's columns match the query.
DefinicionLista ListaObras::definicion(const RegUsuario& u) {
    DefinicionLista d;
    d.cabeza = cabeza();
    d.ordenes = ordenes();
    d.mensajeError = L("Error al Abrir Tabla KRVObra. Filtros Predefinidos");
    // ComprometidoSRet and EjercidoSRet are calculated in the head SELECT; they are not stored in
    // KRVObra.
    d.importes = {L("ComprometidoSRet"), L("EjercidoSRet")};
    d.marcas = {L("EstatusPotencial")};
    d.titulos = {{L("Cia"), L("Cía.")},
                 {L("Oficina"), L("Ofic")},
                 {L("NumeroProyecto"), L("Núm.Proyecto")},
                 {L("CentroCostos"), L("Centro Costos")},
                 {L("PresupuestoAgregado"), L("Agregado")},
                 {L("PresupuestoTotal"), L("Presupuesto Total")},
                 {L("ContratosMonto"), L("Contratos Monto")},
                 {L("ComprometidoSRet"), L("Comprometido")},
                 {L("PorPagar"), L("Por Pagar")},
                 {L("EjercidoSRet"), L("Ejercido")},
                 {L("PresupuestoRestante"), L("Disponible")},
                 {L("DisponiblePotencial"), L("Disp.Potencial")},
                 {L("FechaInicio"), L("Fecha Inicio")},
                 {L("TipoObra"), L("Tipo de Obra")},
                 {L("AutorizadoFecha"), L("Autorizado.Fecha")},
                 {L("AutorizadoCapturo"), L("Autorizado.Capturó")},
                 {L("FechaFin"), L("Fecha Fin")},
                 {L("PresupuestoOriginal"), L("Presupuesto Orig.")},
                 {L("PresupuestoOriginalFecha"), L("Presup.Orig.Fecha")},
                 {L("EjercidoSinContrato"), L("Ejercido S/Contrato")},
                 {L("Vicerrectoria"), L("Vicerrectoría")},
                 {L("Direccion"), L("Dirección")},
                 {L("UltimaActualizacion"), L("Ult.Actualización")},
                 {L("UltimaActualizacionHora"), L("Hora")},
                 {L("EstatusPresupuesto"), L("Estatus Disp.")},
                 {L("EstatusPotencial"), L("Estatus Disp.Pot.")},
                 {L("MatrizAge"), L("Matriz.Año")},
                 {L("MatrizOrden"), L("Matriz.Orden")},
                 {L("PresupuestoAgregadoC"), L("Deductiva Compras")},
                 {L("PresupuestoAgregadoF"), L("Monto a Liberar")},
                 {L("RetencionISR"), L("Retención ISR")},
                 {L("RetencionIVA"), L("Retención IVA")},
                 {L("FechaCierreProyectada"), L("Fecha Cierre Proy")},
                 {L("Capturo"), L("Capturó")},
                 {L("FechaAlta"), L("Fecha Alta")},
                 {L("FechaAltaHora"), L("HoraA")},
                 {L("CapturoCambio"), L("Capturó Cambio")},
                 {L("UltimoCambio"), L("Ult.Cambio")},
                 {L("UltimoCambioHora"), L("HoraC")}};
    // Sets the column order of the list. The two potential columns are inserted only for some
    // users, right after PresupuestoRestante.
    d.visibles = {L("Cia"),
                  L("Oficina"),
                  L("Obra"),
                  L("Nombre"),
                  L("NumeroProyecto"),
                  L("CentroCostos"),
                  L("Presupuesto"),
                  L("PresupuestoAgregado"),
                  L("PresupuestoTotal"),
                  L("ContratosMonto"),
                  L("ComprometidoSRet"),
                  L("PorPagar"),
                  L("EjercidoSRet"),
                  L("Ahorrado"),
                  L("PresupuestoRestante")};
    // The potential columns belong to construction works.
    if (u.TipoObra == QLatin1String("CONSTRUCCION") || u.EsAdministrador())
        d.visibles << L("Potencial") << L("DisponiblePotencial");
    // The remaining columns follow the optional potential pair. Their position therefore shifts by
    // two depending on the user's work type and whether the user is an administrator.
    d.visibles << L("FechaInicio") << L("TipoObra") << L("Estatus") << L("Autorizado") << L("Moneda")
               << L("AutorizadoFecha") << L("AutorizadoCapturo") << L("FechaFin") << L("PresupuestoOriginal")
               << L("PresupuestoOriginalFecha") << L("EjercidoSinContrato") << L("Vicerrectoria")
               << L("Direccion") << L("UltimaActualizacion") << L("UltimaActualizacionHora")
               << L("EstatusPresupuesto") << L("EstatusPotencial") << L("Matriz") << L("MatrizAge")
               << L("MatrizOrden") << L("PresupuestoAgregadoC") << L("PresupuestoAgregadoF")
               << L("RetencionISR") << L("RetencionIVA") << L("FechaCierreProyectada") << L("Capturo")
               << L("FechaAlta") << L("FechaAltaHora") << L("CapturoCambio") << L("UltimoCambio")
               << L("UltimoCambioHora");
    d.tablas = {L("KRVObra")};
    // A row is identified by office and number together. The same number can repeat across
    // offices.
    d.claves = {L("Oficina"), L("Obra")};
    return d;
}

QString ListaObras::condicionTab(int tab) {
    // Todas (0) and any value outside the enum return an empty string, and construye then adds no
    // tab condition. Autorizadas also requires the ACTIVA status, so an authorized work that is
    // TERMINADA does not appear under that tab.
    switch (tab) {
    case FiltroListaObras::Activas:
        return L("(Estatus='ACTIVA')");
    case FiltroListaObras::Autorizadas:
        return L("(Autorizado=1) AND (Estatus='ACTIVA')");
    case FiltroListaObras::Terminadas:
        return L("(Estatus='TERMINADA')");
    default:
        return QString();
    }
}

QString ListaObras::numero(const QString& typed) {
    // Trailing blanks are removed before padding. For example, a typed "7 " becomes "0007", and a
    // value that already has four or more characters is not shortened by the padding.
    return RellenaCaracter(true, QuitaBlancosDerecha(typed), QLatin1Char('0'), 4);
}

namespace {
// Resets the head, the orders, the chosen order and the conditions before adding any. Calling it
// again on the same ListQuery therefore replaces the earlier filter instead of piling conditions
// on top of it.
void condicionesCaja(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u) {
    q.setHead(ListaObras::cabeza());
    q.setOrdenes(ListaObras::ordenes());
    q.setOrden(f.orden);
    q.clearConditions();
    // A blank number box adds no condition. Otherwise the number is padded the same way the stored
    // number was, so "12" finds "0012".
    if (!QuitaBlancosDerecha(f.obra).isEmpty()) q.add(L("Obra = ?"), {ListaObras::numero(f.obra)});
    q.addStartsWith(L("Nombre"), f.nombre);
    q.addStartsWith(L("CentroCostos"), f.centroCostos);
    q.addStartsWith(L("NumeroProyecto"), f.numeroProyecto);
    const QString obligado = TipoObraObligado(u);
    // A bound user's own type replaces the type chosen in the filter rather than being added next
    // to it. As a result, the filter cannot widen the list past the user's type.
    q.addEquals(L("TipoObra"), obligado.isEmpty() ? f.tipoObra : obligado);
    q.addEquals(L("Oficina"), f.oficina);
    condicionUsuario(q, u);
}
} // namespace

void ListaObras::construye(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u) {
    condicionesCaja(q, f, u);
    // The tab condition is added last, after the box and user conditions, and only when it is not
    // empty.
    const QString tab = condicionTab(f.tab);
    if (!tab.isEmpty()) q.add(tab);
}

void ListaObras::construyeBusqueda(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u,
                                   const QString& oficina, const QString& numero) {
    // Neither the tab condition nor the number padding applies here. The office and number are
    // bound exactly as passed, so they must already be in their stored form. The box conditions
    // still apply, so a work outside them is not found.
    condicionesCaja(q, f, u);
    q.add(L("Oficina = ? AND Obra = ?"), {oficina, numero});
}

QString ListaObras::etiquetaTipo(const FiltroListaObras& f, const RegUsuario& u) {
    // The bound type takes precedence. Only when the user is not bound does the filter's type
    // show, with "TODAS" standing for an empty filter.
    const QString obligado = TipoObraObligado(u);
    if (!obligado.isEmpty()) return obligado;
    return f.tipoObra.isEmpty() ? L("TODAS") : f.tipoObra;
}

// ---------------------------------------------------------------- work picker

std::vector<ListQuery::Orden> SelecObra::ordenes() {
    // Two orders are offered: by office and number, or by name.
    return {{L("Oficina,Obra"), L("Oficina,Obra"), L("Obra")},
            {L("Nombre,Oficina,Obra"), L("Nombre,Oficina,Obra"), L("Nombre")}};
}

DefinicionLista SelecObra::definicion() {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVObra");
    d.ordenes = ordenes();
    // Orders are counted from 0, as in the list of works whose default order 0 is office and
    // number. Here 1 picks the second entry, the name order.
    d.orden = 1;
    d.mensajeError = L("Error al Abrir Tabla KRVObra");
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("CentroCostos"), L("Centro de Costos")},
                 {L("NumeroProyecto"), L("Núm.Proyecto")},
                 {L("FechaInicio"), L("Fecha Inicio")},
                 {L("FechaFin"), L("Fecha Fin")},
                 {L("TipoObra"), L("Tipo de Obra")},
                 {L("ContratosMonto"), L("Contratos Monto")},
                 {L("AutorizadoFecha"), L("Autorizado.Fecha")},
                 {L("AutorizadoCapturo"), L("Autorizado.Capturó")},
                 {L("PresupuestoOriginal"), L("Presupuesto Orig.")},
                 {L("PresupuestoOriginalFecha"), L("Presup.Orig.Fecha")},
                 {L("Vicerrectoria"), L("Vicerrectoría")},
                 {L("Direccion"), L("Dirección")},
                 {L("UltimaActualizacion"), L("Ult.Actualización")},
                 {L("UltimaActualizacionHora"), L("Hora")}};
    d.visibles = {L("Oficina"),
                  L("Obra"),
                  L("Nombre"),
                  L("CentroCostos"),
                  L("NumeroProyecto"),
                  L("FechaInicio"),
                  L("FechaFin"),
                  L("TipoObra"),
                  L("Estatus"),
                  L("Presupuesto"),
                  L("ContratosMonto"),
                  L("Ejercido"),
                  L("Moneda"),
                  L("Autorizado"),
                  L("AutorizadoFecha"),
                  L("AutorizadoCapturo"),
                  L("PresupuestoOriginal"),
                  L("PresupuestoOriginalFecha"),
                  L("Vicerrectoria"),
                  L("Direccion"),
                  L("UltimaActualizacion"),
                  L("UltimaActualizacionHora")};
    // KRVContratoObra is listed next to KRVObra because the contract condition in construye reads
    // it.
    d.tablas = {L("KRVObra"), L("KRVContratoObra")};
    return d;
}

QString SelecObra::titulo(const FiltroSelecObra& f) {
    // The office and status always appear in the title, even when empty. The type and contract are
    // added only when given.
    QString t = L("Selecciona Obra Autorizada. Oficina: ") + f.oficina + L(" Estatus: ") + f.estatus;
    if (!f.tipoObra.isEmpty()) t += L(" TipoObra: ") + f.tipoObra;
    if (!f.contrato.isEmpty()) t += L(" Contrato: ") + f.contrato;
    return t;
}

void SelecObra::construye(ListQuery& q, const FiltroSelecObra& f, const RegUsuario& u) {
    // The head and orders come from definicion(). The caller's order then replaces the default
    // order 1.
    definicion().prepara(q);
    q.setOrden(f.orden);
    // Only authorized works are offered, whatever the other inputs are.
    q.add(L("Autorizado=1"));
    if (!f.oficina.isEmpty()) q.add(L("Oficina = ?"), {f.oficina});
    if (!f.estatus.isEmpty()) q.add(L("Estatus = ?"), {f.estatus});
    // Keeps works with at least one KRVContratoObra row for the given contract. The subquery
    // matches on Obra alone.
    if (!f.contrato.isEmpty())
        q.add(L("EXISTS(SELECT 1 FROM KRVContratoObra AS B WHERE KRVObra.Obra=B.Obra AND B.Contrato=?)"),
              {f.contrato});
    // Only a number box that is empty as typed is skipped here. A box holding just blanks still
    // passes and is padded.
    if (!f.obra.isEmpty()) q.add(L("Obra = ?"), {ListaObras::numero(f.obra)});
    q.addStartsWith(L("Nombre"), f.nombre);
    // Unlike the list of works, the bound type does not replace f.tipoObra: both are handed to
    // addEquals on the same column.
    q.addEquals(L("TipoObra"), TipoObraObligado(u));
    q.addEquals(L("TipoObra"), f.tipoObra);
    condicionUsuario(q, u);
}

// ---------------------------------------------------------------- account pickers

std::vector<ListQuery::Orden> SelecCuentaObra::ordenes(NivelCuenta nivel) {
    // Orders by the level's own code column, or by name with that code breaking ties.
    const QString c = CuentaObraRules::columnaCodigo(nivel);
    return {{c, c}, {L("Nombre,") + c, L("Nombre,") + c}};
}

// Opens the level's table through CuentaObraRules::tabla, so each level reads a different table
// with the same window layout.
DefinicionLista SelecCuentaObra::definicion(NivelCuenta nivel) {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM ") + CuentaObraRules::tabla(nivel);
    d.ordenes = ordenes(nivel);
    d.mensajeError = L("Error al Abrir Tabla ") + CuentaObraRules::tabla(nivel);
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("SubCuenta"), L("SubCta.")}, {L("SubSubCuenta"), L("SubSubCta.")}};
    // Shows the codes of the tree path down to the level. Cuenta is always shown, SubCuenta below
    // the first level, and SubSubCuenta only on the leaf level, followed by the name.
    d.visibles = QStringList{L("Cuenta")};
    if (nivel != NivelCuenta::Cuenta) d.visibles << L("SubCuenta");
    if (nivel == NivelCuenta::SubSubCuenta) d.visibles << L("SubSubCuenta");
    d.visibles << L("Nombre");
    d.tablas = {CuentaObraRules::tabla(nivel)};
    return d;
}

QString SelecCuentaObra::titulo(const FiltroSelecCuenta& f) {
    // SubSubCuenta leaves the switch and uses the final return, which also catches any value
    // outside the enum. Each deeper level adds its parent codes to the title.
    switch (f.nivel) {
    case NivelCuenta::Cuenta:
        return L("Selecciona Cuenta Contable. Oficina: ") + f.oficina + L(" Obra: ") + f.obra;
    case NivelCuenta::SubCuenta:
        return L("Selecciona SubCuenta Contable. Oficina: ") + f.oficina + L(" Obra: ") + f.obra +
               L(" Cta: ") + f.cuenta;
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("Selecciona SubSubCuenta Contable. Oficina: ") + f.oficina + L(" Obra: ") + f.obra +
           L(" Cta: ") + f.cuenta + L(" SubCta: ") + f.subCuenta;
}

int SelecCuentaObra::ancho(NivelCuenta nivel, const Parametros& p) {
    // Takes the digit count from the parameters for the level. SubSubCuenta and any value outside
    // the enum fall through to SICDigitosSubSubCuenta.
    switch (nivel) {
    case NivelCuenta::Cuenta:
        return p.SICDigitosCuenta;
    case NivelCuenta::SubCuenta:
        return p.SICDigitosSubCuenta;
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return p.SICDigitosSubSubCuenta;
}

void SelecCuentaObra::construye(ListQuery& q, const FiltroSelecCuenta& f, const Parametros& p) {
    definicion(f.nivel).prepara(q);
    q.setOrden(f.orden);
    if (!f.oficina.isEmpty()) q.add(L("Oficina = ?"), {f.oficina});
    if (!f.obra.isEmpty()) q.add(L("Obra = ?"), {f.obra});
    // Parent codes narrow the list only at levels that have that parent. An empty parent adds no
    // condition, leaving every branch listed.
    if (f.nivel != NivelCuenta::Cuenta && !f.cuenta.isEmpty()) q.add(L("Cuenta = ?"), {f.cuenta});
    if (f.nivel == NivelCuenta::SubSubCuenta && !f.subCuenta.isEmpty())
        q.add(L("SubCuenta = ?"), {f.subCuenta});
    // The typed code is padded with '0' to the level's width, just as CuentaObraRules::beforePost
    // pads it on save. With three digits, "7" finds "007".
    if (!f.codigo.isEmpty())
        q.add(CuentaObraRules::columnaCodigo(f.nivel) + L(" = ?"),
              {RellenaCaracter(true, f.codigo, QLatin1Char('0'), ancho(f.nivel, p))});
    q.addStartsWith(L("Nombre"), f.nombre);
}

} // namespace krv3
