/*
 * Defines the read-only list of one contract's receptions. The head adds a base-currency total
 * written for the engine in use. The definition supplies the list's single order, error message,
 * amount column, captions, visible columns, table and key. construye prepares a query from that
 * definition and narrows it to one contract, then to advances or to every other reception, as the
 * caller's flag asks.
 */
#include "core/contracts/RecepcionesContrato.h"

#include "core/contracts/TotalesContrato.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

QString RecepcionesContrato::cabeza(const Dialect& d) {
    // The product kept to four decimals on either engine, as every base-currency amount is.
    const QString producto = d.engine() == Engine::SQLite ? L("ROUND(Total * Paridad, 4)")
                                                          : L("CAST(Total * Paridad AS NUMERIC(19,4))");
    // COALESCE turns a null product or a null Total into 0. For example, Total 1000 with Paridad
    // 17.25 in a currency other than PESOS gives 17250.0000, and a null Paridad gives 0.
    return L("SELECT KRVRecC.*, CASE WHEN Moneda = 'PESOS' THEN COALESCE(Total, 0) ELSE COALESCE(") + producto +
           L(", 0) END AS TotalMonedaBase FROM KRVRecC");
}

DefinicionLista RecepcionesContrato::definicion(const Dialect& dialect) {
    DefinicionLista d;
    d.cabeza = cabeza(dialect);
    d.ordenes = {{L("Factura"), L("Cia,Oficina,Factura,NumRec")}};
    d.mensajeError = L("Error al Abrir Tabla KRVRecC");
    d.importes = {L("TotalMonedaBase")};
    d.titulos = {{L("FacturaFecha"), L("Fecha Factura")},
                 {L("NumRec"), L("# Recep.")},
                 {L("NumOC"), L("# O.C.")},
                 {L("Fecha"), L("Fecha Recep.")},
                 {L("Iva"), L("+ I.V.A.")},
                 {L("RetencionIVA"), L("- Ret.I.V.A.")},
                 {L("RetencionISR"), L("- Ret.I.S.R.")},
                 {L("AmortizadoFG"), L("Amortizado F.G.")},
                 {L("RetencionFG"), L("Retenido F.G.")},
                 {L("TipoRecepcion"), L("Tipo de Recepción")},
                 {L("TipoDocumento"), L("Tipo de Documento")},
                 {L("TipoCompra"), L("Tipo de Compra")},
                 {L("Capturo"), L("Capturó")},
                 {L("FechaAlta"), L("Fecha Alta")},
                 {L("FechaAltaHora"), L("Hora")},
                 {L("TotalMonedaBase"), L("Total Moneda Base")}};
    d.visibles = {L("Factura"),      L("FacturaFecha"),  L("NumRec"),        L("NumOC"),         L("Obra"),
                  L("Fecha"),        L("Estatus"),       L("SubTotal"),      L("Iva"),           L("RetencionIVA"),
                  L("RetencionISR"), L("Total"),         L("Pagado"),        L("Saldo"),         L("Moneda"),
                  L("Paridad"),      L("AmortizadoFG"),  L("RetencionFG"),   L("Referencia"),    L("Comprador"),
                  L("TipoRecepcion"), L("TipoDocumento"), L("Area"),         L("TipoCompra"),    L("Concepto"),
                  L("Capturo"),      L("FechaAlta"),     L("FechaAltaHora"), L("TotalMonedaBase")};
    d.tablas = {L("KRVRecC")};
    // A row is identified by company, office and reception number; Contrato is not part of the
    // key.
    d.claves = {L("Cia"), L("Oficina"), L("NumRec")};
    return d;
}

void RecepcionesContrato::construye(ListQuery& q, const ClaveContrato& clave, bool anticipos) {
    // The definition is built for the query's own dialect, so the head matches the engine the
    // statement will run on.
    definicion(q.dialect()).prepara(q);
    q.add(L("Cia = ? AND Oficina = ? AND Contrato = ?"), {clave.Cia, clave.Oficina, clave.Contrato});
    // A reception without a type is an estimate, not an advance.
    q.add(anticipos ? L("TipoRecepcion = 'ANTICIPO'")
                    : L("(TipoRecepcion <> 'ANTICIPO' OR TipoRecepcion IS NULL)"));
}

} // namespace krv3
