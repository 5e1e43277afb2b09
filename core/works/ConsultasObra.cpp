/*
 * Builds the SQL text for a work's assigned contracts, its invoice receptions and its budget
 * sheets, and the column lists with captions for their grids. Each query binds Oficina and then
 * Obra, and ficha() adds NumFicha. Derived amounts are computed in SQL, with COALESCE so that a
 * null amount counts as zero.
 */
#include "core/works/ConsultasObra.h"

namespace krv3 {

namespace {
// Turns the UTF-8 literals, including accented captions, into QString.
QString L(const char* s) {
    return QString::fromUtf8(s);
}
// A correlated subquery that picks one column of the KRVContrato row with the same Cia, Oficina
// and Contrato as the current KRVContratoObra row.
QString deContrato(const char* column, const char* alias) {
    return L("(SELECT %1 FROM KRVContrato AS A WHERE A.Cia=KRVContratoObra.Cia AND "
             "A.Oficina=KRVContratoObra.Oficina AND A.Contrato=KRVContratoObra.Contrato) AS %2")
        .arg(L(column), L(alias));
}
} // namespace

// With Monto 1000, MontoAgregado 200, Comprometido 300, Ejercido 400 and retentions of 10 and 20,
// the results are MontoRevisado 1200, Disponible 500, ComprometidoSRet 270, EjercidoSRet 430 and
// DisponibleSRet 770.
QString ConsultasObra::contratos() {
    const QString revisado = L("(COALESCE(Monto,0) + COALESCE(MontoAgregado,0))");
    const QString ret = L("(COALESCE(RetencionIVA,0) + COALESCE(RetencionISR,0))");
    return L("SELECT *, ") + deContrato("Nombre", "ContratoNombre") + L(", ") +
           deContrato("Fecha", "ContratoFecha") + L(", ") + deContrato("Proveedor", "ContratoProveedor") +
           L(", ") + deContrato("ProveedorNombre", "ContratoProveedorNombre") + L(", ") +
           deContrato("Estatus", "ContratoEstatus") + L(", ") + revisado + L(" AS MontoRevisado, ") +
           revisado +
           L(" - COALESCE(Comprometido,0) - COALESCE(Ejercido,0) AS Disponible, COALESCE(Comprometido,0) "
             "- ") +
           ret + L(" AS ComprometidoSRet, COALESCE(Ejercido,0) + ") + ret + L(" AS EjercidoSRet, ") +
           revisado + L(" - (COALESCE(Ejercido,0) + ") + ret +
           L(") AS DisponibleSRet FROM KRVContratoObra WHERE Oficina = ? AND Obra = ? ORDER BY Cia,Contrato");
}

// For a PESOS invoice with Total 1000 and a work share B.Monto of 250, PorcObra is 25. In another
// currency with Paridad 20, Total 50 and B.Monto 500, it is 500*100/20/50 = 50. A Paridad of 0
// becomes NULL through NULLIF, and COALESCE then gives 0.
QString ConsultasObra::recepciones() {
    // The work's share of the invoice, in percent; 0 where it cannot be computed.
    // Exact decimals on both engines: integer-stored amounts must not divide as integers.
    const QString porc =
        L("COALESCE(CASE WHEN A.Total <= 0 THEN 0 WHEN A.Moneda <> 'PESOS' THEN "
          "B.Monto * 100.0 / NULLIF(A.Paridad, 0) / A.Total ELSE B.Monto * 100.0 / A.Total END, 0)");
    // Converts an amount to pesos: it is multiplied by Paridad outside PESOS, then scaled by
    // PorcObra. For example, Total 50 at Paridad 20 with PorcObra 50 gives TotalMonedaBase 500.
    const QString base = L("(CASE WHEN A.Moneda <> 'PESOS' THEN A.Paridad ELSE 1 END)");
    const auto enBase = [&](const QString& amount, const char* alias) {
        return L("COALESCE(%1 * %2 * %3 / 100, 0) AS %4").arg(amount, base, porc, L(alias));
    };
    // TotalPESOS is filled only for PESOS invoices and TotalDOLARES only for 'DOLARES', while the
    // MonedaBase columns cover every currency. Only processed, uncancelled receptions with a
    // positive total and a positive work share are listed.
    return L("SELECT A.*, B.Obra, B.Monto, ") + porc + L(" AS PorcObra, ") +
           L("CASE WHEN A.Moneda = 'PESOS' THEN COALESCE(A.Total * ") + porc +
           L(" / 100, 0) ELSE 0 END AS TotalPESOS, CASE WHEN A.Moneda = 'DOLARES' THEN COALESCE(A.Total * ") +
           porc + L(" / 100, 0) ELSE 0 END AS TotalDOLARES, ") + enBase(L("A.Total"), "TotalMonedaBase") +
           L(", ") + enBase(L("A.Pagado"), "PagadoMonedaBase") + L(", ") +
           enBase(L("A.Saldo"), "SaldoMonedaBase") + L(", ") +
           enBase(L("(A.Total + A.RetencionIVA + A.RetencionISR)"), "TotalMonedaBaseSRet") +
           L(" FROM KRVRecC AS A, KRVRecObra AS B WHERE A.Cia=B.Cia AND A.Oficina=B.Oficina AND "
             "A.NumRec=B.NumRec AND A.Procesada=1 AND A.Estatus<>'Cancelada' AND A.Total>0 AND B.Monto>0 AND "
             "B.Oficina = ? AND B.Obra = ? ORDER BY A.Cia,A.Oficina,A.NumRec");
}

namespace {
// The condition is inserted before ORDER BY. With a budget of 1000 plus 500 and 600 accumulated,
// the amount available before the contract is 900. A contract of 400, or its change-order amount
// when OrdenCambio > 0, leaves 1000 accumulated and 500 available.
QString consultaFichas(const QString& condicion) {
    const QString total = L("(COALESCE(PresupuestoOriginal,0) + COALESCE(PresupuestoAgregado,0))");
    const QString contrato = L("(CASE WHEN OrdenCambio > 0 THEN COALESCE(OrdenCambioMonto,0) ELSE "
                               "COALESCE(Monto,0) END)");
    return L("SELECT *, ") + total + L(" AS PresupuestoTotal, ") + total +
           L(" - COALESCE(MontoAcumulado,0) AS DisponibleAntesContrato, ") + contrato +
           L(" AS MontoContratoOC, COALESCE(MontoAcumulado,0) + ") + contrato +
           L(" AS MontoAcumuladoDespuesContrato, ") + total + L(" - COALESCE(MontoAcumulado,0) - ") +
           contrato + L(" AS DisponibleDespuesContrato FROM KRVObraFicha WHERE Oficina = ? AND Obra = ?") +
           condicion + L(" ORDER BY NumFicha");
}
} // namespace

QString ConsultasObra::fichas() {
    return consultaFichas(QString());
}

// The parameters bind in the order Oficina, Obra, NumFicha.
QString ConsultasObra::ficha() {
    return consultaFichas(L(" AND NumFicha = ?"));
}

// "Contratos Asignados de Obra", in the grid's order and with its captions.
std::vector<ColumnaLista> ConsultasObra::columnasContratos() {
    // Column names must match the aliases produced by contratos(), such as MontoRevisado and
    // ContratoNombre.
    return {{L("Cia"), L("Cía.")},
            {L("Contrato"), {}},
            {L("Monto"), L("Monto Contrato")},
            {L("MontoAgregado"), L("Monto Agregado")},
            {L("MontoRevisado"), {}},
            {L("ComprometidoSRet"), L("Comprometido")},
            {L("Ejercido"), {}},
            {L("Disponible"), {}},
            {L("RetencionISR"), L("Retención ISR")},
            {L("RetencionIVA"), L("Retención IVA")},
            {L("EjercidoSRet"), L("Ejercido S/Ret.")},
            {L("DisponibleSRet"), L("Disponible S/Ret.")},
            {L("ContratoFecha"), {}},
            {L("ContratoNombre"), L("Contrato.Descripción / Alcance del Contrato")},
            {L("ContratoProveedor"), {}},
            {L("ContratoProveedorNombre"), L("Contrato,Nombre de Proveedor")},
            {L("ContratoEstatus"), L("Contrato.Estatus")},
            {L("UltimaActualizacion"), L("Ult.Actualización")},
            {L("UltimaActualizacionHora"), L("HoraU")},
            {L("Obra"), {}}};
}

// "Recepciones de Facturas Asociadas a Obra".
std::vector<ColumnaLista> ConsultasObra::columnasRecepciones() {
    // PorcObra and the MonedaBase names are aliases computed in recepciones().
    return {{L("Cia"), {}},
            {L("Oficina"), {}},
            {L("NumRec"), {}},
            {L("Proveedor"), {}},
            {L("ProveedorNombre"), L("Empresa")},
            {L("Fecha"), L("Fecha Recep.")},
            {L("Factura"), {}},
            {L("FacturaFecha"), L("Fecha Factura")},
            {L("SubTotal"), {}},
            {L("Iva"), L("+ I.V.A.")},
            {L("RetencionISR"), L("- Ret.I.S.R.")},
            {L("RetencionIVA"), L("- Ret.I.V.A.")},
            {L("Total"), {}},
            {L("Moneda"), {}},
            {L("Procesada"), {}},
            {L("Estatus"), {}},
            {L("Pagado"), {}},
            {L("Paridad"), {}},
            {L("PorcObra"), {}},
            {L("TotalMonedaBase"), L("Total Obra PESOS")},
            {L("PagadoMonedaBase"), L("Pagado en PESOS")},
            {L("TotalMonedaBaseSRet"), L("Total Obra PESOS S/Ret.")},
            {L("NumOC"), L("# O.C.")},
            {L("Liga"), {}},
            {L("Contrato"), {}},
            {L("Area"), {}},
            {L("TipoRecepcion"), L("Tipo de Recepción")},
            {L("TipoDocumento"), L("Tipo de Documento")},
            {L("Tipo"), {}},
            {L("Referencia"), {}},
            {L("Comprador"), {}},
            {L("Concepto"), {}},
            {L("Revisada"), {}},
            {L("ReporteCP"), L("RCP")}};
}

// "Fichas de Control Presupuestal (Contratos)".
std::vector<ColumnaLista> ConsultasObra::columnasFichas() {
    // PresupuestoTotal and the Disponible and Acumulado names are aliases computed in
    // consultaFichas().
    return {{L("NumFicha"), {}},
            {L("PresupuestoOriginal"), L("Presupuesto Original")},
            {L("PresupuestoAgregado"), L("Presupuesto Agregado")},
            {L("PresupuestoTotal"), L("Presupuesto Total")},
            {L("MontoAcumulado"), L("Monto Acumulado")},
            {L("DisponibleAntesContrato"), {}},
            {L("Fecha"), {}},
            {L("Cia"), L("Cía.")},
            {L("Contrato"), {}},
            {L("Proveedor"), L("Prov.")},
            {L("ProveedorNombre"), L("Nombre de Proveedor")},
            {L("Monto"), L("Monto Contrato")},
            {L("OrdenCambio"), L("Ord.Cambio")},
            {L("OrdenCambioMonto"), {}},
            {L("MontoAcumuladoDespuesContrato"), L("Monto Acumulado D.C.")},
            {L("DisponibleDespuesContrato"), {}},
            {L("Capturo"), L("Capturó")},
            {L("FechaAlta"), L("Fecha Alta")},
            {L("FechaAltaHora"), L("HoraA")},
            {L("CapturoCambio"), L("Capturó Cambio")},
            {L("UltimoCambio"), L("Ult.Cambio")},
            {L("UltimoCambioHora"), L("HoraC")}};
}


} // namespace krv3
