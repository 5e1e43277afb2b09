#pragma once

#include "core/common/Money.h"
#include "core/data/Database.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace krv3 {

struct ClaveContrato;

// The node of a contract's tree whose work budget is looked at.
struct NodoSaldoContrato {
    enum Nivel { Cuenta = 1, SubCuenta = 2, SubSubCuenta = 3, Obra = 4 };
    int nivel = Cuenta;
    QString obra, cuenta, subCuenta, subSubCuenta;
};

// The work-tree row that matches a contract's node, with what is derived from it.
struct SaldoContrato {
    bool encontrado = false; // the node has a matching work row
    // As stored (empty when null).
    std::optional<Money> presupuesto, presupuestoAgregado, contratosMonto, comprometido, porPagar, ejercido,
        potencial;
    QDate ultimaActualizacion;
    QTime ultimaActualizacionHora;
    // Calculated: when a value is missing the three amounts are 0 and the flag false.
    Money presupuestoTotal, presupuestoRestante, disponiblePotencial;
    bool estatusPresupuesto = false; // both the remainder and the potential one not below -0.01
};

// The statement of a level and its values (the contract's company, office and number and the
// node's codes).
QString SqlSaldoContrato(int nivel);
Binds BindsSaldoContrato(const ClaveContrato& clave, const NodoSaldoContrato& nodo);

// Fills the calculated part from the stored one.
void CalculaSaldoContrato(SaldoContrato& s);

// Reads the node's row and computes it. Throws DbError.
SaldoContrato LeeSaldoContrato(Database& db, const ClaveContrato& clave, const NodoSaldoContrato& nodo);

} // namespace krv3
