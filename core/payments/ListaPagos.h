#pragma once

#include "core/common/Money.h"
#include "core/data/DefinicionLista.h"

#include <QDate>
#include <QString>

#include <array>

namespace krv3 {

class Database;
struct RegUsuario;

// What the lists of payments are filtered and ordered by.
struct FiltroListaPagos {
    enum Pestana { Todos = 0, Predefinidos = 1 };
    enum Sub { Programados = 0, Postfechados = 1, Pagados = 2, Cancelados = 3, NCredito = 4 };
    int pestana = Predefinidos;
    int sub = Programados;
    QDate desde, hasta;
    int orden = 1; // "Recepción"
    QString tipoObra; // chosen; empty: every work type
};

// The lists of payment rows (KRVRecPago): all of them ("Todos") and the predefined status
// tabs, with the ageing of every row on the server's date computed by the statement itself:
// DiasVencidos, AntPorVencer and AntVenc1..4, their base-currency equivalents (times Paridad
// for a foreign currency) and their PESOS and DOLARES splits. Every typed value is bound.
struct ListaPagos {
    static QStringList subPestanas();
    static QString condicionSub(int sub);
    // The date range applies to "Todos" and to every status tab but "Programados".
    static bool usaFechas(const FiltroListaPagos& f);
    // "Antig.Saldos" instead of the range on "Programados" and "Postfechados".
    static bool muestraAntiguedad(const FiltroListaPagos& f);
    static std::vector<ListQuery::Orden> ordenes();
    enum OrdenLista { OrdenPago = 0, OrdenRecepcion, OrdenFechaPago, OrdenFechaFactura, OrdenEstatus, OrdenProveedor,
                      OrdenNombreProveedor, OrdenFormaPago, OrdenBanco, OrdenFactura, OrdenTotal };
    // The calculated columns, in the order the statement gives them.
    static QStringList columnasCalculadas();
    static DefinicionLista definicion(const QDate& hoy, const Dialect& dialect);
    static void construye(ListQuery& q, const FiltroListaPagos& f, const RegUsuario& u, const QDate& hoy);

    // The search panel's kinds: "Recepción", "Pago", "Fecha Pago", "Proveedor",
    // "Nombre de Proveedor", "Factura".
    enum Busqueda { PorRecepcion = 0, PorPago, PorFechaPago, PorProveedor, PorNombreProveedor, PorFactura };
    static QStringList busquedas();
    // The search within the list's common conditions; false with *error set when the value is
    // not one the kind can search for (a number, a date dd/MM/yyyy). A supplier key is padded
    // with zeros to six characters.
    static bool construyeBusqueda(ListQuery& q, const FiltroListaPagos& f, const RegUsuario& u, int kind,
                                  const QString& valor, QString* error);

    // "&Sumatoria de Pagos": count and amount by currency (PESOS, DOLARES, EUROS) of the rows
    // of the list; the foreign ones also in the base currency.
    struct Sumatoria {
        std::array<int, 3> cuenta{};
        std::array<Money, 3> monto{};
        std::array<Money, 3> montoMonedaBase{};
        QString texto() const;
    };
    static Sumatoria sumatoria(Database& db, const FiltroListaPagos& f, const RegUsuario& u);
};

// The payments of one reception, as its payments window lists them.
struct PagosDeRecepcion {
    static DefinicionLista definicion();
    static void construye(ListQuery& q, const QString& cia, const QString& oficina, int numRec);
};

} // namespace krv3
