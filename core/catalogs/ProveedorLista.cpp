/*
 * Supplies the pieces of the supplier lists: statement heads, order choices, column captions and
 * shown columns for the catalog and the picker, a filter that becomes bound conditions, the
 * movement list of one supplier, and a reader for one supplier's balances. Every supplier order
 * except "Clave" ends in Oficina,Clave, so rows that share the leading value still come back in a
 * fixed order. The catalog and the picker share their captions and their key of office and number.
 */
#include "core/catalogs/ProveedorLista.h"

#include "core/common/Texto.h"

#include <QSqlQuery>

namespace krv3 {

QString ClaveProveedor(const QString& typed, int digitos) {
    // Blank-only input returns empty text and is not padded.
    const QString t = QuitaBlancos(typed);
    if (t.isEmpty()) return t;
    // With 4 digits, " 12 " becomes "0012". A text longer than the width is kept as typed.
    return RellenaCaracter(true, t, QLatin1Char('0'), digitos);
}

// Each pair links a caption to its ORDER BY columns. Index 0, "Clave", is the catalog's opening
// order.
std::vector<ListQuery::Orden> OrdenesCatalogoProveedor() {
    return {{QStringLiteral("Clave"), QStringLiteral("Oficina,Clave")},
            {QStringLiteral("Empresa"), QStringLiteral("Empresa,Oficina,Clave")},
            {QStringLiteral("Contacto"), QStringLiteral("Contacto,Oficina,Clave")},
            {QStringLiteral("RFC"), QStringLiteral("RFC,Oficina,Clave")},
            {QStringLiteral("Teléfono"), QStringLiteral("Telefono,Oficina,Clave")},
            {QStringLiteral("Saldo Pesos"), QStringLiteral("SaldoPesos,Oficina,Clave")},
            {QStringLiteral("Tipo de Proveedor"), QStringLiteral("TipoProveedor,Oficina,Clave")},
            {QStringLiteral("Tipo de Documento"), QStringLiteral("TipoDocumento,Oficina,Clave")},
            {QStringLiteral("Código Especial"), QStringLiteral("Codigo,Oficina,Clave")},
            {QStringLiteral("Servicio"), QStringLiteral("Servicio,Oficina,Clave")}};
}

// Index 1 here must stay "Empresa", because OrdenSelecProveedorEmpresa selects it.
std::vector<ListQuery::Orden> OrdenesSelecProveedor() {
    return {{QStringLiteral("Clave"), QStringLiteral("Oficina,Clave")},
            {QStringLiteral("Empresa"), QStringLiteral("Empresa,Oficina,Clave")}};
}

QString CabeceraCatalogoProveedor() {
    return QStringLiteral("SELECT * FROM KRVProveedor");
}

QString CabeceraSelecProveedor() {
    // This must list the same columns in the same order as ColumnasSelecProveedor, which the
    // picker shows and hands back. Changing one means changing the other.
    return QStringLiteral("SELECT Oficina,Clave,Empresa,Contacto,TipoProveedor,Telefono,Ciudad,Estado,Pais "
                          "FROM KRVProveedor");
}

void AplicaFiltroProveedor(ListQuery& q, const FiltroProveedor& f, int digitos) {
    // Clearing first keeps a new filter from adding to the previous conditions.
    q.clearConditions();
    // A fixed condition with nothing bound, added only when the active-only box is set.
    if (f.soloActivos) q.add(QStringLiteral("Activo = 1"));
    q.addEquals(QStringLiteral("Oficina"), f.oficina);
    // The typed number is padded the way it is stored, so with 4 digits a typed "7" matches
    // "0007".
    q.addEquals(QStringLiteral("Clave"), ClaveProveedor(f.clave, digitos));
    q.addStartsWith(QStringLiteral("Empresa"), f.empresa);
    q.addStartsWith(QStringLiteral("RFC"), f.rfc);
}

namespace {
// Both the catalog and the picker use these captions. Columns not listed keep their own name.
QHash<QString, QString> titulosProveedor() {
    return {{QStringLiteral("TipoProveedor"), QStringLiteral("Tipo de Proveedor")},
            {QStringLiteral("TipoDocumento"), QStringLiteral("Tipo de Documento")},
            {QStringLiteral("Telefono"), QStringLiteral("Teléfono")},
            {QStringLiteral("Pais"), QStringLiteral("País")},
            {QStringLiteral("RFC"), QStringLiteral("R.F.C.")},
            {QStringLiteral("SaldoPesos"), QStringLiteral("Saldo PESOS")},
            {QStringLiteral("SaldoDolares"), QStringLiteral("Saldo DOLARES")},
            {QStringLiteral("SaldoEuros"), QStringLiteral("Saldo EUROS")},
            {QStringLiteral("Codigo"), QStringLiteral("Código Especial")},
            {QStringLiteral("CalificacionPromedio"), QStringLiteral("Calif.Prom.")}};
}
} // namespace

DefinicionLista ListaCatalogoProveedor() {
    DefinicionLista d;
    d.cabeza = CabeceraCatalogoProveedor();
    d.ordenes = OrdenesCatalogoProveedor();
    d.orden = 0;
    d.titulos = titulosProveedor();
    d.visibles = {
        QStringLiteral("Oficina"),    QStringLiteral("Clave"),         QStringLiteral("Empresa"),
        QStringLiteral("Contacto"),   QStringLiteral("RFC"),           QStringLiteral("Telefono"),
        QStringLiteral("Email"),      QStringLiteral("SaldoPesos"),    QStringLiteral("SaldoDolares"),
        QStringLiteral("SaldoEuros"), QStringLiteral("TipoProveedor"), QStringLiteral("TipoDocumento"),
        QStringLiteral("Codigo"),     QStringLiteral("Servicio"),      QStringLiteral("Activo")};
    d.mensajeError = QStringLiteral("Error al Abrir Tabla KRVProveedor");
    // Only the catalog sets an order label.
    d.etiquetaOrden = QStringLiteral("Ordenado Por: ");
    d.tablas = {QStringLiteral("KRVProveedor")};
    // Office and number together identify a supplier row.
    d.claves = {QStringLiteral("Oficina"), QStringLiteral("Clave")};
    return d;
}

QStringList ColumnasSelecProveedor() {
    return {QStringLiteral("Oficina"),  QStringLiteral("Clave"),         QStringLiteral("Empresa"),
            QStringLiteral("Contacto"), QStringLiteral("TipoProveedor"), QStringLiteral("Telefono"),
            QStringLiteral("Ciudad"),   QStringLiteral("Estado"),        QStringLiteral("Pais")};
}

DefinicionLista ListaSelecProveedor() {
    DefinicionLista d;
    d.cabeza = CabeceraSelecProveedor();
    d.ordenes = OrdenesSelecProveedor();
    // The picker opens in "Empresa", index 1 of its orders.
    d.orden = OrdenSelecProveedorEmpresa;
    d.titulos = titulosProveedor();
    d.visibles = ColumnasSelecProveedor();
    d.mensajeError = QStringLiteral("Error al Abrir Tabla KRVProveedor");
    d.tablas = {QStringLiteral("KRVProveedor")};
    d.claves = {QStringLiteral("Oficina"), QStringLiteral("Clave")};
    return d;
}

DefinicionLista ListaMovimientosProveedor() {
    DefinicionLista d;
    d.cabeza = QStringLiteral("SELECT * FROM KRVProveedorMS");
    // The single order sorts by supplier, date, time and concept, which puts one supplier's
    // movements oldest first.
    d.ordenes = {
        {QStringLiteral("Proveedor,Fecha,Hora,Concepto"), QStringLiteral("Proveedor,Fecha,Hora,Concepto")}};
    d.titulos = {{QStringLiteral("TipoCambio"), QStringLiteral("Paridad")},
                 {QStringLiteral("Capturo"), QStringLiteral("Capturó")},
                 {QStringLiteral("Recepcion"), QStringLiteral("Recepción")}};
    d.visibles = {QStringLiteral("Fecha"),      QStringLiteral("Hora"),  QStringLiteral("Concepto"),
                  QStringLiteral("Cargo"),      QStringLiteral("Abono"), QStringLiteral("Moneda"),
                  QStringLiteral("TipoCambio"), QStringLiteral("Tipo"),  QStringLiteral("Recepcion"),
                  QStringLiteral("Factura"),    QStringLiteral("Pago"),  QStringLiteral("Cia"),
                  QStringLiteral("Capturo")};
    d.mensajeError = QStringLiteral("Error al Abrir Tabla KRVProveedorMS");
    // No key columns are set for the movement list.
    d.tablas = {QStringLiteral("KRVProveedorMS")};
    return d;
}

void AplicaMovimientosProveedor(ListQuery& q, const QString& oficina, const QString& clave) {
    q.clearConditions();
    // Office and number are bound together in one condition, after any earlier conditions are
    // cleared.
    q.add(QStringLiteral("Oficina = ? AND Proveedor = ?"), {oficina, clave});
}

SaldosProveedor LeeSaldosProveedor(Database& db, const QString& oficina, const QString& clave) {
    SaldosProveedor s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Empresa, SaldoPesos, SaldoDolares, SaldoEuros FROM "
                                         "KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                          {oficina, clave});
    // With no matching row, the default SaldosProveedor is returned unchanged.
    if (q.next()) {
        s.empresa = q.value(0).toString();
        // Columns 1 to 3 are the peso, dollar and euro balances, in that order.
        s.pesos = Money::fromVariant(q.value(1));
        s.dolares = Money::fromVariant(q.value(2));
        s.euros = Money::fromVariant(q.value(3));
    }
    return s;
}

} // namespace krv3
