#pragma once

#include <QString>

namespace krv3 {

// A purchase order's key.
struct ClaveOrden {
    QString Cia;
    QString Oficina;
    int NumOC = 0;

    // "Cia-Oficina-NumOC", as messages and audit rows name the order.
    QString texto() const {
        return Cia + QLatin1Char('-') + Oficina + QLatin1Char('-') + QString::number(NumOC);
    }
};

// One sub-sub-account row of an order's distribution.
struct RenglonCuentaOC {
    QString Cuenta;
    QString SubCuenta;
    QString SubSubCuenta;
    int Num = 0;

    QString codigos() const { return Cuenta + QLatin1Char('-') + SubCuenta + QLatin1Char('-') + SubSubCuenta; }
};

} // namespace krv3
