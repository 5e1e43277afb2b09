/*
 * Loads demo suppliers and a year of their balance movements into the database. Each supplier row
 * is inserted directly with zero balances and a number counted separately per office, and then
 * each office's supplier counter is set to the last number used. Each movement is then replayed
 * through ActualizaSaldoProveedor with a context whose clock is set to that movement's date. This
 * way the balances and the ledger come from the same operation used in normal work. A movement
 * that cannot be stored throws DbError.
 */
#include "core/catalogs/ProveedorDemo.h"

#include "core/catalogs/ProveedorRules.h"
#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/DbError.h"

#include <QDir>

namespace krv3 {

namespace {

struct DemoProveedor {
    // "02" takes the second counter; any other office counts under the first.
    const char* oficina;
    const char* empresa;
    const char* contacto;
    const char* rfc;
    const char* telefono;
    // An empty string, as in the fifth entry, stores empty text rather than NULL.
    // DestinatarioProveedor keeps these two cases apart.
    const char* email; // nullptr: no address stored (NULL)
    const char* tipo;
    const char* ciudad;
    const char* estado;
    // Only "EXTRANJERO" sets Pais to "ESTADOS UNIDOS"; every other class stores "MEXICO".
    const char* clase;
    const char* formaPago;
    int plazo;
    // Stored as 1 or 0 in Activo.
    bool activo;
};

// Array order sets the numbers. The ten "01" entries get 0001 through 0010, and the two "02"
// entries get 0001 and 0002. Movements refer to suppliers by their index in this array.
const DemoProveedor Proveedores[] = {
    {"01", "ACEROS Y VARILLAS DEL NORTE SA DE CV", "ING. JORGE CANTU", "AVN980312KL4", "81 8340 1200",
     "ventas@acerosnorte-demo.mx", "MATERIALES", "MONTERREY", "NUEVO LEON", "NACIONAL", "Transferencia", 30,
     true},
    {"01", "CEMENTOS Y AGREGADOS REGIOMONTANOS SA", "LIC. MARTHA SALINAS", "CAR010522QW1", "81 8123 4455",
     "pedidos@cemreg-demo.mx", "MATERIALES", "MONTERREY", "NUEVO LEON", "NACIONAL", "Transferencia", 15,
     true},
    {"01", "MATERIALES ELECTRICOS GARZA SA DE CV", "SR. LUIS GARZA", "MEG990801AB3", "81 8355 7700",
     "contacto@megarza-demo.mx", "MATERIALES", "MONTERREY", "NUEVO LEON", "NACIONAL", "Cheque", 30, true},
    {"01", "RENTA DE MAQUINARIA TREVIÑO SA", "ING. RAUL TREVIÑO", "RMT050315HJ8", "81 8044 2311", nullptr,
     "RENTA DE EQUIPO", "MONTERREY", "NUEVO LEON", "NACIONAL", "Transferencia", 15, true},
    {"01", "SUBCONTRATOS ESTRUCTURALES DEL BAJIO", "ARQ. PAOLA MENDEZ", "SEB120904TT6", "33 3615 0909", "",
     "SUBCONTRATISTA", "GUADALAJARA", "JALISCO", "NACIONAL", "Transferencia", 45, true},
    {"01", "IMPERMEABILIZANTES TECNICOS SA DE CV", "SR. ERNESTO VILLARREAL", "ITE070117PL2", "81 8311 6060",
     "ventas@imptec-demo.mx", "MATERIALES", "MONTERREY", "NUEVO LEON", "NACIONAL", "Cheque", 30, true},
    {"01", "HILTI FASTENING SYSTEMS INC", "MR. JOHN PARKER", "XEXX010101000", "+1 918 252 6000",
     "orders@fastening-demo.com", "MATERIALES", "NO ASIGNADA", "NO ASIGNADO", "EXTRANJERO", "Transferencia",
     60, true},
    {"01", "FLETES Y ACARREOS SANCHEZ", "SR. MANUEL SANCHEZ", "SAFM750210RS5", "81 1234 9087",
     "fletes.sanchez@correo-demo.mx", "SERVICIOS", "MONTERREY", "NUEVO LEON", "NACIONAL", "Efectivo", 0,
     true},
    {"01", "EQUIPOS DE BOMBEO IBERICOS SL", "SRA. CARMEN RUIZ", "XEXX010101000", "+34 91 555 0123",
     "comercial@bombeo-iberico-demo.es", "RENTA DE EQUIPO", "NO ASIGNADA", "NO ASIGNADO", "EXTRANJERO",
     "Transferencia", 60, true},
    {"01", "PINTURAS Y RECUBRIMIENTOS OBISPADO", "SR. ALBERTO LEAL", "PRO030630NM7", "81 8348 2020",
     "ventas@pinturasobispado-demo.mx", "MATERIALES", "MONTERREY", "NUEVO LEON", "NACIONAL", "Cheque", 30,
     false},
    {"02", "BLOCKERA Y MATERIALES SALTILLO SA", "SR. FERNANDO AGUIRRE", "BMS940228GH1", "844 415 3030",
     "ventas@blockerasaltillo-demo.mx", "MATERIALES", "SALTILLO", "COAHUILA", "NACIONAL", "Transferencia", 30,
     true},
    {"02", "LABORATORIO DE SUELOS Y CONCRETOS DEL NORTE", "ING. DIANA RAMOS", "LSC110512VB9", "844 416 7788",
     "laboratorio@lscnorte-demo.mx", "SERVICIOS", "SALTILLO", "COAHUILA", "NACIONAL", "Transferencia", 15,
     true},
};

struct DemoMovimiento {
    // This index also selects the supplier's number from the claves array built during the
    // inserts.
    int proveedor; // index in Proveedores
    // The days are counted back from 9:00 today.
    int dias;      // days before the load
    const char* tipo;
    const char* moneda;
    // The amount is kept as text and parsed by Money::parse, so it never goes through a double.
    const char* monto; // signed: receptions raise the balance, payments lower it
    // The rate is 1 on every PESOS row.
    double tipoCambio;
    // The movement stores only the last six characters ("0000101" becomes "000101"), while the
    // concept text uses all seven.
    const char* recepcion;
    const char* factura;
    // The payment number appears in a PAGO concept and is 0 on the other rows.
    int pago;
};

// Within each supplier the rows run from oldest to newest. For example, the first supplier's
// signed amounts add up to 184500 − 184500 + 96320.40 + 52110 − 50000 = 98430.40 pesos.
const DemoMovimiento Movimientos[] = {
    {0, 300, "RECEPCION", "PESOS", "184500.00", 1, "0000101", "A-4411", 0},
    {0, 270, "PAGO", "PESOS", "-184500.00", 1, "0000101", "A-4411", 1},
    {0, 120, "RECEPCION", "PESOS", "96320.40", 1, "0000187", "A-4780", 0},
    {0, 40, "RECEPCION", "PESOS", "52110.00", 1, "0000233", "A-4932", 0},
    {0, 20, "PAGO", "PESOS", "-50000.00", 1, "0000187", "A-4780", 7},
    {1, 210, "RECEPCION", "PESOS", "73500.00", 1, "0000132", "F-2210", 0},
    {1, 180, "PAGO", "PESOS", "-73500.00", 1, "0000132", "F-2210", 3},
    {1, 60, "RECEPCION", "PESOS", "41250.75", 1, "0000214", "F-2518", 0},
    {1, 30, "NCREDITO", "PESOS", "-2250.75", 1, "0000214", "NC-118", 0},
    {2, 150, "RECEPCION", "PESOS", "28744.10", 1, "0000166", "E-889", 0},
    {2, 100, "PAGO", "PESOS", "-28744.10", 1, "0000166", "E-889", 5},
    {3, 90, "RECEPCION", "PESOS", "64000.00", 1, "0000191", "R-3301", 0},
    {3, 75, "RECEPCION", "DOLARES", "3200.00", 17.05, "0000195", "R-3307", 0},
    {3, 45, "PAGO", "DOLARES", "-1600.00", 17.20, "0000195", "R-3307", 9},
    {4, 200, "RECEPCION", "PESOS", "350000.00", 1, "0000141", "EST-01", 0},
    {4, 160, "PAGO", "PESOS", "-200000.00", 1, "0000141", "EST-01", 4},
    {4, 70, "RECEPCION", "PESOS", "275000.00", 1, "0000203", "EST-02", 0},
    {5, 50, "RECEPCION", "PESOS", "18900.00", 1, "0000228", "IT-5512", 0},
    {6, 240, "RECEPCION", "DOLARES", "8960.00", 17.45, "0000118", "INV-77120", 0},
    {6, 200, "PAGO", "DOLARES", "-8960.00", 17.38, "0000118", "INV-77120", 2},
    {6, 35, "RECEPCION", "DOLARES", "4480.00", 17.10, "0000241", "INV-80455", 0},
    {7, 25, "RECEPCION", "PESOS", "12800.00", 1, "0000246", "FS-310", 0},
    {7, 10, "PAGO", "PESOS", "-12800.00", 1, "0000246", "FS-310", 11},
    {8, 180, "RECEPCION", "EUROS", "12500.00", 19.85, "0000150", "FAC-2026-031", 0},
    {8, 120, "PAGO", "EUROS", "-6250.00", 19.60, "0000150", "FAC-2026-031", 6},
    {8, 15, "RECEPCION", "EUROS", "3900.00", 19.40, "0000252", "FAC-2026-118", 0},
    {9, 330, "RECEPCION", "PESOS", "22400.00", 1, "0000095", "PO-1208", 0},
    {9, 300, "PAGO", "PESOS", "-22400.00", 1, "0000095", "PO-1208", 2},
    {10, 80, "RECEPCION", "PESOS", "45600.00", 1, "0000188", "BM-7781", 0},
    {10, 55, "PAGO", "PESOS", "-45600.00", 1, "0000188", "BM-7781", 8},
    {10, 12, "RECEPCION", "PESOS", "31250.00", 1, "0000250", "BM-7902", 0},
    {11, 65, "RECEPCION", "PESOS", "15400.00", 1, "0000209", "LS-415", 0},
};

} // namespace

void seedDemoProveedores(Database& db) {
    // The context carries the user name "CARGA INICIAL", which matches the Capturo value the
    // INSERT writes.
    SilentUiPort silent;
    AppContext ctx(db, silent, QDir::tempPath());
    ctx.usuario.Usuario = QStringLiteral("CARGA INICIAL");
    // Four digits matches the padding used for the numbers below.
    ctx.parametros.ProveedorDigitos = 4;
    // FechaAlta is set to one year before this moment.
    const QDateTime hoy(QDate::currentDate(), QTime(9, 0));
    int numero[2] = {0, 0};
    // Holds each supplier's assigned number, by array index, for the movement loop.
    QString claves[std::size(Proveedores)];
    for (size_t i = 0; i < std::size(Proveedores); ++i) {
        const DemoProveedor& p = Proveedores[i];
        const QString oficina = QString::fromLatin1(p.oficina);
        // Pre-increment makes the first number of each office 1, which pads to "0001".
        const QString clave = RellenaCeros(++numero[oficina == QLatin1String("02") ? 1 : 0], 4);
        claves[i] = clave;
        const QString empresa = QString::fromUtf8(p.empresa);
        // ChequePara repeats the company name. The balances are inserted as 0 so that only the
        // movements build them up.
        db.execute(
            QStringLiteral("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Contacto, RFC, Telefono, "
                           "Email, ChequePara, "
                           "TipoProveedor, TipoDocumento, Ciudad, Estado, Pais, Clase, Idioma, FormaPago, "
                           "Plazo, Activo, "
                           "IvaDefault, RetencionIva, RetencionISR, LeyendaEspecial, SaldoPesos, "
                           "SaldoDolares, SaldoEuros, "
                           "CalificacionPromedio, Capturo, FechaAlta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "'FACTURA', ?, ?, ?, ?, "
                           "'ESP', ?, ?, ?, 16, 0, 0, 0, 0, 0, 0, 0, 'CARGA INICIAL', ?)"),
            {oficina, clave, empresa, QString::fromUtf8(p.contacto), QString::fromLatin1(p.rfc),
             QString::fromLatin1(p.telefono),
             p.email ? QVariant(QString::fromLatin1(p.email)) : QVariant(QMetaType(QMetaType::QString)),
             empresa, QString::fromLatin1(p.tipo), QString::fromLatin1(p.ciudad),
             QString::fromLatin1(p.estado),
             QString::fromLatin1(p.clase) == QLatin1String("EXTRANJERO") ? QStringLiteral("ESTADOS UNIDOS")
                                                                         : QStringLiteral("MEXICO"),
             QString::fromLatin1(p.clase), QString::fromLatin1(p.formaPago), p.plazo, p.activo ? 1 : 0,
             hoy.date().addYears(-1)});
    }
    // Setting the counters to the last numbers used (10 for office 01, 2 for office 02) makes
    // numbers drawn later continue after the demo rows.
    db.execute(QStringLiteral("UPDATE KRVOficina SET FolioProveedor = ? WHERE Clave = '01'"), {numero[0]});
    db.execute(QStringLiteral("UPDATE KRVOficina SET FolioProveedor = ? WHERE Clave = '02'"), {numero[1]});

    for (const DemoMovimiento& m : Movimientos) {
        const DemoProveedor& p = Proveedores[m.proveedor];
        const QDateTime cuando = hoy.addDays(-m.dias);
        // Each movement is dated by the clock set here, m.dias days before the load.
        ctx.reloj.setPcClock([cuando] { return cuando; });
        MovimientoSaldo mov;
        mov.tipo = QString::fromLatin1(m.tipo);
        mov.cia = QStringLiteral("CIA1");
        mov.pago = m.pago;
        mov.factura = QString::fromLatin1(m.factura);
        mov.recepcion = QString::fromLatin1(m.recepcion).right(6);
        mov.tipoCambio = m.tipoCambio;
        mov.moneda = QString::fromLatin1(m.moneda);
        // The parsed amount keeps its sign, and that sign is what makes receptions raise the
        // balance and payments lower it.
        Money::parse(QString::fromLatin1(m.monto), &mov.monto);
        mov.oficina = QString::fromLatin1(p.oficina);
        mov.proveedor = claves[m.proveedor];
        // The concepts read, for example, "Pago: 1 de Recepción: CIA1-01-0000101" and "Recepción:
        // CIA1-01-0000101 Factura: A-4411". The first arg fills %1 with the payment, and the
        // two-argument arg fills %2 and %3.
        if (mov.tipo == QLatin1String("PAGO"))
            mov.concepto = QStringLiteral("Pago: %1 de Recepción: CIA1-%2-%3")
                               .arg(m.pago)
                               .arg(mov.oficina, QString::fromLatin1(m.recepcion));
        else if (mov.tipo == QLatin1String("NCREDITO"))
            mov.concepto = QStringLiteral("Nota de Crédito: ") + mov.factura;
        else
            mov.concepto = QStringLiteral("Recepción: CIA1-%1-%2 Factura: %3")
                               .arg(mov.oficina, QString::fromLatin1(m.recepcion), mov.factura);
        // A credit note stores its document number in ncredito as well as in factura.
        if (mov.tipo == QLatin1String("NCREDITO")) mov.ncredito = mov.factura;
        // The throw stops the load at the first movement that fails, and it is left to the
        // caller's transaction.
        if (!ActualizaSaldoProveedor(ctx, mov))
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("No se pudo registrar el movimiento demo del proveedor ") +
                              mov.proveedor);
    }
}

} // namespace krv3
