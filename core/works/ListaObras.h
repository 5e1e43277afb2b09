#pragma once

#include "core/data/DefinicionLista.h"
#include "core/works/ObraRules.h"

#include <QString>

namespace krv3 {

struct Parametros;
struct RegUsuario;

// What the list of works is filtered and ordered by.
struct FiltroListaObras {
    enum Tab { Todas = 0, Activas = 1, Autorizadas = 2, Terminadas = 3 };
    int tab = Activas;
    QString obra, nombre, centroCostos, numeroProyecto; // the four search boxes
    QString oficina;                                    // empty: every office ("TODAS")
    QString tipoObra;                                   // empty: every work type ("TODAS")
    int orden = 0;
};

// The list of works (KRVObra with its calculated amounts), its eight orders and conditions.
// The typed values are bound; the user's FiltroObras is a condition kept by the
// administrator on the user record, put in parentheses so it can only narrow the list.
struct ListaObras {
    static QString cabeza(); // SELECT with the calculated amounts of a work
    static std::vector<ListQuery::Orden> ordenes();
    // The whole list; the potential columns show only to construction users and administrators.
    static DefinicionLista definicion(const RegUsuario& u);
    static QString condicionTab(int tab);
    // The work number as stored: left-padded with "0" to four characters.
    static QString numero(const QString& typed);

    static void construye(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u);
    // One work by office and number, within the box and user conditions, ignoring the tab.
    static void construyeBusqueda(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u,
                                  const QString& oficina, const QString& numero);
    // What "Tipo:" shows: the user's own work type when it binds the list, else the filter.
    static QString etiquetaTipo(const FiltroListaObras& f, const RegUsuario& u);
};

// An operator or supervisor with a work type sees only that type (empty: not bound).
QString TipoObraObligado(const RegUsuario& u);

// Inputs of the work picker: only authorized works are ever offered.
struct FiltroSelecObra {
    QString oficina, estatus, tipoObra, contrato; // inputs of the caller (each may be empty)
    QString obra, nombre;                         // the two boxes
    int orden = 1;
};
struct SelecObra {
    static std::vector<ListQuery::Orden> ordenes();
    static DefinicionLista definicion(); // opens by name
    static QString titulo(const FiltroSelecObra& f);
    static void construye(ListQuery& q, const FiltroSelecObra& f, const RegUsuario& u);
};

// Inputs of the account pickers (one per level of the tree).
struct FiltroSelecCuenta {
    NivelCuenta nivel = NivelCuenta::Cuenta;
    QString oficina, obra, cuenta, subCuenta; // inputs; parents as the level needs them
    QString codigo, nombre;                   // the two boxes
    int orden = 0;
};
struct SelecCuentaObra {
    static std::vector<ListQuery::Orden> ordenes(NivelCuenta nivel);
    static DefinicionLista definicion(NivelCuenta nivel);
    static QString titulo(const FiltroSelecCuenta& f);
    static int ancho(NivelCuenta nivel, const Parametros& p); // digits of the level's code
    static void construye(ListQuery& q, const FiltroSelecCuenta& f, const Parametros& p);
};

} // namespace krv3
