#include "core/reports/ReportModulos.h"

namespace krv3 {

const std::vector<ReportModulo>& modulosReporte() {
    static const std::vector<ReportModulo> modulos = [] {
        const auto u = [](const char* s) { return QString::fromUtf8(s); };
        return std::vector<ReportModulo>{
            {1, 0, u("Productos")},
            {1, 1, u("Detalle de Productos")},
            {1, 2, u("Ord.Compra Pendientes de Entregar/Producto")},
            {6, 0, u("Ord.Compra")},
            {6, 1, u("Ord.Compra. Filtro-Query")},
            {6, 2, u("Ord.Compra. Detalle")},
            {6, 3, u("Ord.Compra. Pendientes")},
            {6, 4, u("Recepciones OC")},
            {6, 5, u("Recepciones OC. Filtro-Query")},
            {6, 6, u("Recepciones OC. Detalle")},
            {6, 7, u("Recepciones OC. Pendientes")},
            {6, 8, u("Recepciones OC. Pagos")},
            {6, 9, u("Proveedores")},
            {6, 10, u("Proveedores. Detalle")},
            {6, 12, u("Proveedores.Detalle de Movimientos Registrados")},
            {6, 13, u("Pagos")},
            {6, 14, u("Pagos. Filtros Predefinidos")},
            {6, 15, u("Notas de Crédito Global")},
            {6, 16, u("Notas de Crédito. Filtro-Query")},
            {6, 17, u("Requisiciones")},
            {6, 18, u("Requisiciones. Filtro-Query")},
            {6, 19, u("Requisiciones. Detalle")},
            {6, 20, u("Recepciones OC. Detalle Mov.Inventario")},
            {6, 21, u("Obras")},
            {6, 22, u("Obras. Detalle")},
            {6, 23, u("Contratos")},
            {6, 24, u("Contratos. Detalle")},
            {6, 25, u("Obras. Acumulado Ejercido")},
            {6, 26, u("Obras. Análisis de Montos Comprometidos/Cta. (Ord.Compra)")},
            {6, 27, u("Obras. Análisis de Montos Ejercidos/Cta. (Recepciones)")},
            {6, 28, u("Obras. Fichas de Control Presupuestal")},
            {6, 29, u("Obras. Matriz Consolidada")},
            {6, 30, u("Obras. Análisis de SubSubCuentas Similares")},
            {6, 31, u("Contratos. Análisis para Encuestas")},
        };
    }();
    return modulos;
}

QString tituloReportes(int sistema, int modulo) {
    for (const ReportModulo& m : modulosReporte())
        if (m.sistema == sistema && m.modulo == modulo) return QStringLiteral("Reportes. ") + m.nombre;
    return QStringLiteral("Reportes");
}

} // namespace krv3
