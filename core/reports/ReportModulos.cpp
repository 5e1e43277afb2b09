/*
 * Holds the fixed table of report modules, each a system and module pair with its display name,
 * and turns a pair into the caption of the report window. modulosReporte builds the table on its
 * first call inside a function-local static, so every later call returns the same vector without
 * rebuilding it. tituloReportes scans that vector in order and stops at the first pair that
 * matches.
 */
#include "core/reports/ReportModulos.h"

namespace krv3 {

// Returns a reference to a static, so callers may keep it for the rest of the run. The language
// runs the initializing lambda exactly once, even when several threads make the first call
// together.
const std::vector<ReportModulo>& modulosReporte() {
    // The immediately invoked lambda lets the whole table be built as one const value in a single
    // expression.
    static const std::vector<ReportModulo> modulos = [] {
        // Names such as "Notas de Crédito" hold accented letters, so each literal is decoded from
        // UTF-8.
        const auto u = [](const char* s) { return QString::fromUtf8(s); };
        // Callers iterate in this order. If a pair were listed twice, tituloReportes would return
        // the first name. Products modules use SistemaProductos and every other entry uses
        // SistemaCompras.
        return std::vector<ReportModulo>{
            {ReporteModulo::SistemaProductos, ReporteModulo::Productos, u("Productos")},
            {ReporteModulo::SistemaProductos, ReporteModulo::DetalleProducto, u("Detalle de Productos")},
            {ReporteModulo::SistemaProductos, ReporteModulo::PendientesPorProducto,
             u("Ord.Compra Pendientes de Entregar/Producto")},
            {ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompra, u("Ord.Compra")},
            {ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompraFiltro,
             u("Ord.Compra. Filtro-Query")},
            {ReporteModulo::SistemaCompras, ReporteModulo::DetalleOrdenCompra, u("Ord.Compra. Detalle")},
            {ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompraPendientes,
             u("Ord.Compra. Pendientes")},
            {ReporteModulo::SistemaCompras, ReporteModulo::Recepciones, u("Recepciones OC")},
            {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesFiltro,
             u("Recepciones OC. Filtro-Query")},
            {ReporteModulo::SistemaCompras, ReporteModulo::DetalleRecepcion, u("Recepciones OC. Detalle")},
            {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPendientes,
             u("Recepciones OC. Pendientes")},
            {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos, u("Recepciones OC. Pagos")},
            {ReporteModulo::SistemaCompras, ReporteModulo::Proveedores, u("Proveedores")},
            {ReporteModulo::SistemaCompras, ReporteModulo::DetalleProveedor, u("Proveedores. Detalle")},
            {ReporteModulo::SistemaCompras, ReporteModulo::MovimientosProveedor,
             u("Proveedores.Detalle de Movimientos Registrados")},
            {ReporteModulo::SistemaCompras, ReporteModulo::Pagos, u("Pagos")},
            {ReporteModulo::SistemaCompras, ReporteModulo::PagosFiltros, u("Pagos. Filtros Predefinidos")},
            {ReporteModulo::SistemaCompras, ReporteModulo::NotasCredito, u("Notas de Crédito Global")},
            {ReporteModulo::SistemaCompras, ReporteModulo::NotasCreditoFiltro,
             u("Notas de Crédito. Filtro-Query")},
            {ReporteModulo::SistemaCompras, ReporteModulo::Requisiciones, u("Requisiciones")},
            {ReporteModulo::SistemaCompras, ReporteModulo::RequisicionesFiltro,
             u("Requisiciones. Filtro-Query")},
            {ReporteModulo::SistemaCompras, ReporteModulo::DetalleRequisicion, u("Requisiciones. Detalle")},
            {ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesInventario,
             u("Recepciones OC. Detalle Mov.Inventario")},
            {ReporteModulo::SistemaCompras, ReporteModulo::Obras, u("Obras")},
            {ReporteModulo::SistemaCompras, ReporteModulo::DetalleObra, u("Obras. Detalle")},
            {ReporteModulo::SistemaCompras, ReporteModulo::Contratos, u("Contratos")},
            {ReporteModulo::SistemaCompras, ReporteModulo::DetalleContrato, u("Contratos. Detalle")},
            {ReporteModulo::SistemaCompras, ReporteModulo::ObrasAcumuladoEjercido,
             u("Obras. Acumulado Ejercido")},
            {ReporteModulo::SistemaCompras, ReporteModulo::ObrasComprometidoPorCuenta,
             u("Obras. Análisis de Montos Comprometidos/Cta. (Ord.Compra)")},
            {ReporteModulo::SistemaCompras, ReporteModulo::ObrasEjercidoPorCuenta,
             u("Obras. Análisis de Montos Ejercidos/Cta. (Recepciones)")},
            {ReporteModulo::SistemaCompras, ReporteModulo::FichasObra,
             u("Obras. Fichas de Control Presupuestal")},
            {ReporteModulo::SistemaCompras, ReporteModulo::MatrizObras, u("Obras. Matriz Consolidada")},
            {ReporteModulo::SistemaCompras, ReporteModulo::SubSubCuentasSimilares,
             u("Obras. Análisis de SubSubCuentas Similares")},
            {ReporteModulo::SistemaCompras, ReporteModulo::ContratosEncuestas,
             u("Contratos. Análisis para Encuestas")},
        };
    }();
    return modulos;
}

// A linear search over the 34 entries. For example, (SistemaCompras, Obras) gives "Reportes.
// Obras".
QString tituloReportes(int sistema, int modulo) {
    for (const ReportModulo& m : modulosReporte())
        if (m.sistema == sistema && m.modulo == modulo) return QStringLiteral("Reportes. ") + m.nombre;
    // Reached when no entry has both values, including a matching sistema with an unknown modulo,
    // or (0, 0). No separator or name is appended.
    return QStringLiteral("Reportes");
}

} // namespace krv3
