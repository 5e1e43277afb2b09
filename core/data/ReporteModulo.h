#pragma once

// The numbers that file a report in the catalog, named. They sit in the data frame because each
// module registers the report sources of its windows under them.
namespace krv3 {

// The report groups: a system number and, inside it, the module whose window lists the reports.
namespace ReporteModulo {
inline constexpr int SistemaProductos = 1;
inline constexpr int SistemaCompras = 6;

// SistemaProductos
inline constexpr int Productos = 0;
inline constexpr int DetalleProducto = 1;
inline constexpr int PendientesPorProducto = 2;
// SistemaCompras
inline constexpr int OrdenesCompra = 0;
inline constexpr int OrdenesCompraFiltro = 1;
inline constexpr int DetalleOrdenCompra = 2;
inline constexpr int OrdenesCompraPendientes = 3;
inline constexpr int Recepciones = 4;
inline constexpr int RecepcionesFiltro = 5;
inline constexpr int DetalleRecepcion = 6;
inline constexpr int RecepcionesPendientes = 7;
inline constexpr int RecepcionesPagos = 8;
inline constexpr int Proveedores = 9;
inline constexpr int DetalleProveedor = 10;
inline constexpr int MovimientosProveedor = 12;
inline constexpr int Pagos = 13;
inline constexpr int PagosFiltros = 14;
inline constexpr int NotasCredito = 15;
inline constexpr int NotasCreditoFiltro = 16;
inline constexpr int Requisiciones = 17;
inline constexpr int RequisicionesFiltro = 18;
inline constexpr int DetalleRequisicion = 19;
inline constexpr int RecepcionesInventario = 20;
inline constexpr int Obras = 21;
inline constexpr int DetalleObra = 22;
inline constexpr int Contratos = 23;
inline constexpr int DetalleContrato = 24;
inline constexpr int ObrasAcumuladoEjercido = 25;
inline constexpr int ObrasComprometidoPorCuenta = 26;
inline constexpr int ObrasEjercidoPorCuenta = 27;
inline constexpr int FichasObra = 28;
inline constexpr int MatrizObras = 29;
inline constexpr int SubSubCuentasSimilares = 30;
inline constexpr int ContratosEncuestas = 31;
} // namespace ReporteModulo

} // namespace krv3
