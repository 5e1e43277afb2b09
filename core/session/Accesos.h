#pragma once

// The positions of the user's access string, named by what each one guards. A position is
// checked with VerificaAcceso (message and beep) or RegUsuario::tieneAcceso (silent).
namespace krv3::Acceso {

inline constexpr int Login = 15; // logging in to this program

inline constexpr int Productos = 20;       // product catalog; reports of a product's detail
inline constexpr int AgregarProducto = 21; // opening a product's detail together with 22
inline constexpr int BorrarProducto = 22;
inline constexpr int ReportesProductos = 23; // special reports of the product catalog

inline constexpr int Proveedores = 30;      // supplier catalog window
inline constexpr int AgregarProveedor = 31; // opening a supplier's detail together with 32
inline constexpr int BorrarProveedor = 32;
inline constexpr int ReportesProveedores = 33;
inline constexpr int DocumentosProveedor = 34;
inline constexpr int EncuestasProveedor = 35;   // qualification surveys, extra detail controls
inline constexpr int ProveedoresInactivos = 36; // without it the catalog shows only active ones

inline constexpr int Obras = 40;      // works window
inline constexpr int EditarObra = 41; // adding, re-activating, editing general data
inline constexpr int BorrarObra = 42;
inline constexpr int ReportesObras = 43;
inline constexpr int DocumentosObra = 44;
inline constexpr int CuentasObra = 45;     // accounts of a work; recalculating amounts
inline constexpr int PresupuestoObra = 46; // adding or deleting budget rows
inline constexpr int AutorizarPresupuesto = 47;
inline constexpr int ImportarPresupuesto = 48;
inline constexpr int PresupuestoAgregado = 49; // budget additions of an authorised work
inline constexpr int AgregarFichaObra = 50;    // adding to and opening a work's record card
inline constexpr int BorrarFichaObra = 51;
inline constexpr int PresupuestoPotencial = 52; // potentials of an authorised work
inline constexpr int ExcederCuentas = 53;
inline constexpr int ExcederObra = 54;
inline constexpr int GrabarPresupuesto = 55; // posting budget rows

inline constexpr int Contratos = 60;
inline constexpr int EditarContrato = 61; // adding a contract, its general data, back to ABIERTO
inline constexpr int BorrarContrato = 62;
inline constexpr int DocumentosContrato = 64;    // documents and required annexes
inline constexpr int CuentasContrato = 65;       // works and accounts of a contract, their amounts
inline constexpr int NumeraContrato = 67;        // automatic number; without it the number is typed
inline constexpr int OrdenesCambio = 69;         // adding change orders
inline constexpr int ExcederContrato = 70;       // a reception over its contract's budget
inline constexpr int EncuestasContrato = 71;     // qualification surveys

inline constexpr int OrdenesCompra = 111;
inline constexpr int Recepciones = 121;
inline constexpr int Pagos = 151;

inline constexpr int MatrizObras = 181;         // consolidated matrix of works
inline constexpr int PresupuestosPorAnio = 182; // initial budgets authorised per year

inline constexpr int ExportarDatos = 255; // exporting a grid

} // namespace krv3::Acceso
