/*
 * Reads the small lookup tables that the capture boxes offer, and builds the list definitions for
 * the choice dialogs. Each read sends fixed SQL sorted by one column, so the boxes show a stable
 * order. The dialog lists all come from one helper that fills a DefinicionLista with a "SELECT *"
 * head, one order, the visible columns and the table name.
 */
#include "core/catalogs/Catalogos.h"

#include "core/data/Database.h"

#include <QSqlQuery>

namespace krv3 {

namespace {
// Latin-1 conversion is enough here because every literal passed to it in this file is plain
// ASCII.
QString L(const char* s) {
    return QString::fromLatin1(s);
}

// Takes the first two columns of each row, in the order the query returns them; an empty table
// gives an empty vector.
std::vector<ClaveNombre> claveNombre(Database& db, const QString& sql) {
    std::vector<ClaveNombre> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// The same column name fills both halves of the single order entry. Example: ("KRVCia", "Clave")
// gives the head "SELECT * FROM KRVCia", ordered by Clave, with KRVCia as the only table.
DefinicionLista seleccion(const char* tabla, const char* orden, QStringList visibles) {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM ") + L(tabla);
    d.ordenes = {{L(orden), L(orden)}};
    d.visibles = std::move(visibles);
    d.tablas = {L(tabla)};
    return d;
}
} // namespace

QStringList oficinas(Database& db) {
    return db.column(L("SELECT Clave FROM KRVOficina ORDER BY Clave"));
}

QStringList companias(Database& db) {
    return db.column(L("SELECT Clave FROM KRVCia ORDER BY Clave"));
}

QStringList tiposObra(Database& db) {
    return db.column(L("SELECT Nombre FROM KRVObraTipo ORDER BY Nombre"));
}

QStringList tiposProducto(Database& db) {
    return db.column(L("SELECT Nombre FROM KRVProductoTipo ORDER BY Nombre"));
}

QStringList ciudades(Database& db) {
    return db.column(L("SELECT Nombre FROM KRVCiudad ORDER BY Nombre"));
}

QStringList estados(Database& db) {
    return db.column(L("SELECT Nombre FROM KRVEstado ORDER BY Nombre"));
}

QStringList paises(Database& db) {
    return db.column(L("SELECT Nombre FROM KRVPais ORDER BY Nombre"));
}

QStringList tiposProveedor(Database& db) {
    return db.column(L("SELECT Nombre FROM KRVProveedorTipo ORDER BY Nombre"));
}

QStringList tiposDocumentoProveedor(Database& db) {
    return db.column(L("SELECT Nombre FROM KRVProveedorTipoDoc ORDER BY Nombre"));
}

// DISTINCT is needed because KRVPersona also keys by office, so the same person can be stored
// under more than one Oficina.
QStringList personas(Database& db) {
    return db.column(L("SELECT DISTINCT Persona FROM KRVPersona ORDER BY Persona"));
}

std::vector<ClaveNombre> vicerrectorias(Database& db) {
    return claveNombre(db, L("SELECT Clave, Nombre FROM KRVVicerrectoria ORDER BY Clave"));
}

std::vector<ClaveNombre> direcciones(Database& db) {
    return claveNombre(db, L("SELECT Clave, Nombre FROM KRVDireccion ORDER BY Clave"));
}

// Shows Clave and Nombre from KRVCia, ordered by Clave.
DefinicionLista SeleccionCatalogo::companias() {
    return seleccion("KRVCia", "Clave", {L("Clave"), L("Nombre")});
}

DefinicionLista SeleccionCatalogo::oficinas() {
    return seleccion("KRVOficina", "Clave", {L("Clave"), L("Nombre")});
}

DefinicionLista SeleccionCatalogo::tiposObra() {
    return seleccion("KRVObraTipo", "Nombre", {L("Nombre")});
}

// KRVMotivoC has no Nombre column, so both the order and the only visible column are Motivo.
DefinicionLista SeleccionCatalogo::motivosCancelacion() {
    return seleccion("KRVMotivoC", "Motivo", {L("Motivo")});
}

} // namespace krv3
