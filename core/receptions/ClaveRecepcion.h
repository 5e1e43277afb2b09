#pragma once

#include <QString>

namespace krv3 {

// A reception's key.
struct ClaveRecepcion {
    QString Cia;
    QString Oficina;
    int NumRec = 0;

    // "Cia-Oficina-NumRec", as messages and audit rows name the reception.
    QString texto() const {
        return Cia + QLatin1Char('-') + Oficina + QLatin1Char('-') + QString::number(NumRec);
    }
    bool operator==(const ClaveRecepcion&) const = default;
};

} // namespace krv3
