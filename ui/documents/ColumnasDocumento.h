#pragma once

#include "core/common/Money.h"
#include "ui/common/DatasetTableModel.h"

#include <functional>

namespace krv3 {

// A field of the grid row a computed column reads.
using ValorCampo = std::function<QVariant(const QString&)>;

// A grid column of a document's lines or distribution: field, title (empty: the field's own),
// type and whether it is read-only.
DatasetTableModel::Columna columnaDocumento(const char* campo, const char* titulo, DatasetTableModel::Tipo tipo,
                                            bool soloLectura);

// The fields a document line's amounts are computed from, read from a grid row; D is the
// document's line data (quantity, cost, the two discounts, VAT and the two withholdings).
template <typename D> D datosLinea(const ValorCampo& v) {
    D d;
    d.cantidad = v(QStringLiteral("Cantidad")).toDouble();
    d.costo = Money::fromVariant(v(QStringLiteral("Costo")));
    d.porcDesc = v(QStringLiteral("PorcDesc")).toDouble();
    d.porcDesc2 = v(QStringLiteral("PorcDesc2")).toDouble();
    d.porcIva = v(QStringLiteral("PorcIva")).toDouble();
    d.retencionIvaPorc = v(QStringLiteral("RetencionIvaPorc")).toDouble();
    d.retencionISRPorc = v(QStringLiteral("RetencionISRPorc")).toDouble();
    return d;
}

// A read-only amount column: one amount of what the row's line is worth.
template <typename C>
DatasetTableModel::Columna columnaCalculada(const char* campo, const char* titulo, Money C::*miembro,
                                            C (*calcula)(const ValorCampo&)) {
    DatasetTableModel::Columna c = columnaDocumento(campo, titulo, DatasetTableModel::Tipo::Monto, true);
    c.calculo = [miembro, calcula](const ValorCampo& v) { return (calcula(v).*miembro).toDouble(); };
    return c;
}

} // namespace krv3
