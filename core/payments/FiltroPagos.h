#pragma once

#include "core/data/ListQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace krv3 {

// The criteria of the payment lists' filter windows ("Filtro de Pagos" over "Todos" and
// "Filtro de Pagos. Filtros Predefinidos" over the status tabs). Each checked criterion is one
// condition; they are joined with AND. The expression text is for the person to read; the list
// gets the same criteria with every typed value bound.
struct FiltroLibrePago {
    bool usaCia = false, usaOficina = false, usaRecepcion = false, usaPago = false, usaProveedor = false,
         usaFactura = false, usaFecha = false, usaEstatus = false, usaFormaPago = false, usaFechaFactura = false,
         usaMoneda = false;
    QString cia, oficina;
    QString recepcionDesde, recepcionHasta; // as typed: whole numbers
    QString pagoDesde, pagoHasta;           // as typed: whole numbers
    QString proveedorDesde, proveedorHasta; // as typed; padded with zeros to six
    QString facturaDesde, facturaHasta;
    QDate fechaDesde, fechaHasta;
    QString estatus, formaPago;
    QDate facturaFechaDesde, facturaFechaHasta;
    QString moneda;

    static QStringList estatusOfrecidos();
    static QStringList formasPago();
    // "EUROS" only on the list of all payments.
    static QStringList monedas(bool predefinidos);

    bool vacio() const;
    QString expresion() const;
    // The criteria, bound, on a list query (which keeps its own head). False with *error set when
    // a typed reception or payment number is not a whole number.
    bool aplica(ListQuery& q, QString* error = nullptr) const;
};

} // namespace krv3
