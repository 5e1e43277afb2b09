#pragma once

#include "core/data/DefinicionLista.h"
#include "core/works/ObraRules.h"

#include <QString>

namespace krv3 {

struct Parametros;
struct RegUsuario;

// Inputs of the contract picker: the caller's parameters (each may be empty) and the two boxes.
struct FiltroSelecContrato {
    QString cia, oficina, proveedor, estatus, obra, tipoObra; // parameters
    QString contrato, nombre;                                 // "Contrato", "Nombre de Contrato"
};

// The contract picker: contracts (KRVContrato) and the works of the current one (KRVContratoObra).
// Every value is bound; an operator or supervisor with a work type sees only that type.
struct SelecContrato {
    static DefinicionLista definicion();
    static DefinicionLista definicionObras();
    static QString titulo(const FiltroSelecContrato& f);
    static void construye(ListQuery& q, const FiltroSelecContrato& f, const RegUsuario& u);
    // The works of one contract, only the Obra parameter's when it is set.
    static void construyeObras(ListQuery& q, const QVariant& cia, const QVariant& oficina,
                               const QVariant& contrato, const QString& obra);
    // "Selecciona" with no contract or no work row.
    static QString mensajeSinSeleccion();
};

// Inputs of the contract's account pickers (one per level) and of the change-order picker.
struct FiltroSelecCuentaContrato {
    NivelCuenta nivel = NivelCuenta::Cuenta;
    QString cia, oficina, contrato, obra, cuenta, subCuenta; // parameters, parents as the level needs
    QString codigo, nombre;                                  // the two boxes
    int orden = 0;
};

struct SelecCuentaContrato {
    static QString tabla(NivelCuenta nivel);
    static std::vector<ListQuery::Orden> ordenes(NivelCuenta nivel);
    static DefinicionLista definicion(NivelCuenta nivel);
    static QString titulo(const FiltroSelecCuentaContrato& f);
    // The typed code is padded with "0" to its level's width before it is bound.
    static void construye(ListQuery& q, const FiltroSelecCuentaContrato& f, const Parametros& p);
};

// The change-order picker: its code box is a sub-sub-account code.
struct SelecOrdenCambioContrato {
    static DefinicionLista definicion();
    static QString titulo(const FiltroSelecCuentaContrato& f);
    static void construye(ListQuery& q, const FiltroSelecCuentaContrato& f, const Parametros& p);
};

} // namespace krv3
