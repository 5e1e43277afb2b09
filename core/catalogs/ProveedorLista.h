#pragma once

#include "core/common/Money.h"
#include "core/data/DefinicionLista.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace krv3 {

// What the supplier catalog and the supplier picker filter on.
struct FiltroProveedor {
    QString clave;   // typed number: left-padded with zeros to the supplier digits
    QString empresa; // start of the company name
    QString rfc;     // start of the tax identifier
    bool soloActivos = false;
    QString oficina; // the picker's office, when its caller set one
};

// The supplier number as stored: the typed text without blanks, left-padded with "0" to the
// given width (a longer text stays as typed).
QString ClaveProveedor(const QString& typed, int digitos);

// The ten orders of the catalog ("Clave" first) and the two of the picker ("Empresa" second,
// its default).
std::vector<ListQuery::Orden> OrdenesCatalogoProveedor();
std::vector<ListQuery::Orden> OrdenesSelecProveedor();
inline constexpr int OrdenSelecProveedorEmpresa = 1;

// Replaces the conditions of q with those of the filter; every typed value is bound.
void AplicaFiltroProveedor(ListQuery& q, const FiltroProveedor& f, int digitos);

// The catalog's statement head, and the picker's (only the columns it shows and returns).
QString CabeceraCatalogoProveedor();
QString CabeceraSelecProveedor();

// The whole lists: the catalog (opens in the order "Clave") and the picker (opens in
// "Empresa"), with their captions and columns shown; the columns the picker hands back.
DefinicionLista ListaCatalogoProveedor();
DefinicionLista ListaSelecProveedor();
QStringList ColumnasSelecProveedor();

// A supplier's account movements, oldest first; the conditions name the office and number.
DefinicionLista ListaMovimientosProveedor();
void AplicaMovimientosProveedor(ListQuery& q, const QString& oficina, const QString& clave);

// The name and balances of one supplier as stored (all empty or zero when there is none).
struct SaldosProveedor {
    QString empresa;
    Money pesos, dolares, euros;
};
SaldosProveedor LeeSaldosProveedor(Database& db, const QString& oficina, const QString& clave);

// One addressee of a supplier mail: the e-mail stays null when the column is NULL, so a
// sender can tell "no address" (skipped) from an empty one (reported).
struct DestinatarioProveedor {
    QString oficina;
    QString clave;
    QVariant email;
};

} // namespace krv3
