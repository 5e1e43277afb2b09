#pragma once

#include "core/data/DefinicionLista.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace krv3 {

class Database;

// The small catalogs the capture boxes offer, each read by one function, in the order the
// boxes show them. A read error is thrown (DbError) for the window to report.
QStringList oficinas(Database& db);                // KRVOficina.Clave
QStringList companias(Database& db);               // KRVCia.Clave
QStringList tiposObra(Database& db);               // KRVObraTipo.Nombre
QStringList tiposProducto(Database& db);           // KRVProductoTipo.Nombre
QStringList ciudades(Database& db);                // KRVCiudad.Nombre
QStringList estados(Database& db);                 // KRVEstado.Nombre
QStringList paises(Database& db);                  // KRVPais.Nombre
QStringList tiposProveedor(Database& db);          // KRVProveedorTipo.Nombre
QStringList tiposDocumentoProveedor(Database& db); // KRVProveedorTipoDoc.Nombre
QStringList personas(Database& db);                // KRVPersona.Persona, each once

// A code with its name, for the boxes that show both.
struct ClaveNombre {
    QString clave;
    QString nombre;
};
std::vector<ClaveNombre> vicerrectorias(Database& db); // KRVVicerrectoria, by code
std::vector<ClaveNombre> direcciones(Database& db);    // KRVDireccion, by code

// The short lists a choice dialog shows (every column, in the catalog's own order).
struct SeleccionCatalogo {
    static DefinicionLista companias();          // "Clave", "Nombre"
    static DefinicionLista oficinas();           // "Clave", "Nombre"
    static DefinicionLista tiposObra();          // "Nombre"
    static DefinicionLista motivosCancelacion(); // "Motivo"
};

} // namespace krv3
