#pragma once

#include "core/documents/FiltroDocumentos.h"

#include <QDate>
#include <QString>

namespace krv3 {

struct RegUsuario;

// What the list of purchase orders is filtered and ordered by. The five boxes: "Contrato",
// "Prov.", "Nombre de Proveedor", "Obra", "Referencia".
struct FiltroListaOrdenes : FiltroListaDocumentos {
    enum Tab { Todas = 0, NoProcesadas = 1, NoRecibidas = 2, TotRecibidas = 3, Canceladas = 4 };
    QString referencia;
};

// The list of purchase orders (KRVOCC): its tabs, fifteen orders, columns and conditions.
// Every typed value is bound; a typed "%", "_" or backslash is matched as itself. The user's
// FiltroObras and FiltroContratos are conditions kept by the administrator on the user record,
// put in parentheses so they can only narrow the list.
struct ListaOrdenes {
    static QStringList tabs();
    static std::vector<ListQuery::Orden> ordenes();
    static DefinicionLista definicion();
    static QString condicionTab(int tab);
    // The tabs the date range applies to: "Todas", "Tot.Recibidas" and "Canceladas".
    static bool usaFechas(int tab);
    // A supplier key or work number as stored: left-padded with "0".
    static QString clave(const QString& typed, int ancho);

    static void construye(ListQuery& q, const FiltroListaOrdenes& f, const RegUsuario& u, int proveedorDigitos);
    // One order number within the box, company, work-type and user conditions, ignoring the
    // tab, the range and the supplier filter.
    static void construyeBusqueda(ListQuery& q, const FiltroListaOrdenes& f, const RegUsuario& u,
                                  int proveedorDigitos, int numOC);
    // What "Tipo de Obra" shows: the user's own work type when it binds the list, else the choice.
    static QString etiquetaTipo(const FiltroListaOrdenes& f, const RegUsuario& u);
};

// The free filter of the order list: the checked condition groups.
struct FiltroLibreOC {
    bool usaCia = false, usaOficina = false, usaNumero = false, usaProveedor = false, usaFecha = false,
         usaEstatus = false, usaComprador = false, usaReferencia = false, usaContrato = false, usaOrden = true;
    QString cia, oficina;
    QString numeroDesde, numeroHasta;       // as typed
    QString proveedorDesde, proveedorHasta; // as typed; padded with zeros
    QDate fechaDesde, fechaHasta;
    QString estatus; // one of estatusOfrecidos(), or empty
    QString procesada; // "SI", "NO" or empty
    QString comprador, referencia, contrato;
    int orden = 0; // index into ordenes()
    int proveedorDigitos = 6; // supplier keys are padded to the parameter's width

    static QStringList estatusOfrecidos();
    static QStringList ordenesOfrecidas();
    static std::vector<ListQuery::Orden> ordenes();
    bool vacio() const;
    // The filter expression and the statement, for the window's two memos (values written in).
    QString expresion() const;
    QString sql() const;
    // The same conditions, bound, on a list query (which keeps its own head).
    // False with *error set when a typed order number is not an integer.
    bool aplica(ListQuery& q, QString* error = nullptr) const;
};

// The pending orders: processed and not (or partly) received, their pending lines, and every
// pending line of any order by product.
struct PendientesOC {
    static DefinicionLista encabezados();
    static DefinicionLista lineas();
    static DefinicionLista todas();
    static void construyeLineas(ListQuery& q, const QVariant& cia, const QVariant& oficina, const QVariant& numOC);
};

// The order picker: processed orders neither fully received nor cancelled.
struct SelecOrden {
    static QStringList indices();                // PK_KRVOCC, IdxProveedor, ...
    static QStringList camposIndice();           // NumOC, Proveedor, ...
    static DefinicionLista definicion();
    static DefinicionLista lineas();
    static void construye(ListQuery& q, int indice);
};

} // namespace krv3
