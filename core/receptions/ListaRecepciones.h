#pragma once

#include "core/documents/FiltroDocumentos.h"

#include <QDate>
#include <QString>

namespace krv3 {

struct RegUsuario;

// The access positions the reception list checks.
namespace AccesoListaRec {
inline constexpr int Agregar = 137;  // new reception
inline constexpr int Reportes = 124; // special reports, marking for the budget-control report
} // namespace AccesoListaRec

// What the list of receptions is filtered and ordered by. The five boxes: "Contrato", "Prov.",
// "Nombre de Proveedor", "Factura", "Obra".
struct FiltroListaRecepciones : FiltroListaDocumentos {
    enum Tab { Todas = 0, NoProcesadas = 1, NoPagadas = 2, TotPagadas = 3, Canceladas = 4 };
    QString factura;
};

// The list of receptions (KRVRecC) with its five amounts per row: TotalPESOS, TotalDOLARES and the
// total, paid and balance in the base currency. Every typed value is bound; a typed "%", "_" or
// backslash is matched as itself. The user's FiltroContratos and FiltroObrasB are conditions kept
// by the administrator on the user record, put in parentheses so they can only narrow the list.
struct ListaRecepciones {
    static QStringList tabs();
    static std::vector<ListQuery::Orden> ordenes();
    // The head with the calculated amounts, written for the engine.
    static QString cabeza(const Dialect& dialect);
    static DefinicionLista definicion(const Dialect& dialect);
    static QString condicionTab(int tab);
    // The tabs the date range applies to: "Todas", "Tot.Pagadas" and "Canceladas".
    static bool usaFechas(int tab);

    static void construye(ListQuery& q, const FiltroListaRecepciones& f, const RegUsuario& u,
                          int proveedorDigitos);
    // One reception by office and number within the company, box, work-type and user conditions,
    // ignoring the tab, the range and the supplier filter.
    static void construyeBusqueda(ListQuery& q, const FiltroListaRecepciones& f, const RegUsuario& u,
                                  int proveedorDigitos, const QString& oficina, int numRec);
    // Every reception with exactly that invoice, within the user's own work and contract
    // restrictions only.
    static void construyeFactura(ListQuery& q, const FiltroListaRecepciones& f, const RegUsuario& u,
                                 const QString& factura);
    // What "Tipo de Obra" shows: the user's own work type when it binds the list, else the choice.
    static QString etiquetaTipo(const FiltroListaRecepciones& f, const RegUsuario& u);
    // The window's caption, with the supplier when the list is restricted to one.
    static QString titulo(const QString& clave = QString(), const QString& empresa = QString());
};

// The free filter of the reception list: the checked criteria.
struct FiltroLibreRec {
    bool usaCia = false, usaOficina = false, usaNumero = false, usaProveedor = false, usaFactura = false,
         usaFecha = false, usaEstatus = false, usaComprador = false, usaMoneda = false, usaParidad = false,
         usaReferencia = false, usaTipoDoc = false, usaContrato = false, usaRevisada = false,
         usaOrden = false;
    QString cia, oficina;
    QString numeroDesde, numeroHasta;       // as typed: whole numbers
    QString proveedorDesde, proveedorHasta; // as typed; padded with zeros
    QString facturaDesde, facturaHasta;
    QDate fechaDesde, fechaHasta;
    QString procesada; // "SI", "NO" or empty
    QString estatus;   // one of estatusOfrecidos(), or empty
    QString comprador, moneda;
    QString paridadDesde, paridadHasta; // as typed: numbers
    QString referencia, tipoDoc, contrato;
    QString revisada; // "SI", "NO" or empty
    int orden = 0;    // index into ordenes()
    int proveedorDigitos = 6;

    static QStringList estatusOfrecidos();
    static QStringList monedasOfrecidas();
    static std::vector<ListQuery::Orden> ordenes();
    bool vacio() const;
    // The filter expression and the statement, for the window's two texts (values written in).
    QString expresion() const;
    QString sql() const;
    // The same criteria, bound, on a list query (which keeps its own head). False with *error set
    // when a typed reception number or exchange rate is not a number.
    bool aplica(ListQuery& q, QString* error = nullptr) const;
};

} // namespace krv3
