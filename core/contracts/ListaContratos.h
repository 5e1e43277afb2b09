#pragma once

#include "core/data/DefinicionLista.h"
#include "core/works/ObraRules.h"

#include <QDate>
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


// What the list of contracts is filtered and ordered by.
struct FiltroListaContratos {
    enum Tab { Todos = 0, Pendientes = 1, Abiertos = 2, Cerrados = 3, Cancelados = 4 };
    int tab = Abiertos;
    QString oficina;  // empty: every office ("TODAS")
    QString tipoObra; // chosen in the menu; empty: every work type
    int orden = 0;
    // The four boxes: "Prov.", "Nombre de Proveedor", "Obra", "Contrato".
    QString proveedor, nombreProveedor, obra, contrato;
};

// The list of contracts (KRVContrato): its tabs, six orders, columns with the amounts derived
// from the stored ones, and its conditions. Every typed value is bound; a typed "%", "_" or
// backslash is matched as itself. The user's FiltroContratos and FiltroObrasB are conditions kept
// by the administrator on the user record, put in parentheses so they can only narrow the list.
struct ListaContratos {
    static QStringList tabs();
    static std::vector<ListQuery::Orden> ordenes();
    // "SELECT KRVContrato.*, <derived amounts> FROM KRVContrato"
    static QString cabeza();
    static DefinicionLista definicion();
    static QString condicionTab(int tab);
    static void construye(ListQuery& q, const FiltroListaContratos& f, const RegUsuario& u, const Parametros& p);
    // One contract by office and number within the box, office, work-type and user conditions,
    // whatever the tab.
    static void construyeBusqueda(ListQuery& q, const FiltroListaContratos& f, const RegUsuario& u,
                                  const Parametros& p, const QString& oficina, const QString& contrato);
    // What "Tipo de Obra" shows: the user's own work type when it binds the list, else the choice.
    static QString etiquetaTipo(const FiltroListaContratos& f, const RegUsuario& u);
};

// The two selections of finished CONSTRUCCION contracts due a survey, dated from 01/01/2012,
// ABIERTO or CERRADO, largest revised amount first. The share exercised is
// (Pagado + RetencionIVA + RetencionISR) / MontoRevisado, compared exactly on the stored
// ten-thousandths; a contract whose MontoRevisado is not above zero has no share and is never
// listed.
struct AnalisisEncuestas {
    enum Seleccion { Terminados100 = 0, Terminados25a50 = 1 };
    static QString titulo(int seleccion);      // the menu item
    static QString etiquetaRango(int seleccion); // "Rango:"
    static DefinicionLista definicion();
    static void construye(ListQuery& q, int seleccion);
    static QDate desde() { return QDate(2012, 1, 1); }
};

} // namespace krv3
