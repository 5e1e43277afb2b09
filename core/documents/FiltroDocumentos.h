#pragma once

#include "core/data/DefinicionLista.h"

#include <QDate>
#include <QString>

#include <functional>

namespace krv3 {

struct RegUsuario;

// What a list of purchasing documents (orders, receptions) is filtered and ordered by: the status
// tab, the date range, the company and work type chosen in the menu, the order and the boxes
// every such list has. Each list adds its own boxes.
struct FiltroListaDocumentos {
    // The status tabs, in the order every list shows them.
    enum TabDocumento { TabTodas = 0, TabNoProcesadas = 1, TabAbiertas = 2, TabTerminadas = 3, TabCanceladas = 4 };
    int tab = TabTodas;
    QDate desde, hasta;
    QString cia;      // empty: every company ("TODAS")
    QString tipoObra; // chosen in the menu; empty: every work type
    int orden = 0;
    QString contrato, proveedor, nombreProveedor, obra;
    // Set when the supplier window opened the list: only that supplier's documents.
    QString oficinaProveedor, claveProveedor;
};

// "column LIKE 'text%'" where the typed text is taken literally (its "%", "_" and backslash
// match only themselves), case ignored; nothing when the text is empty.
void AgregaEmpiezaLiteral(ListQuery& q, const QString& column, const QString& text);

// The conditions the document lists share.
struct ListaDocumentos {
    // A supplier key or work number as stored: left-padded with "0".
    static QString clave(const QString& typed, int ancho);
    // The status tabs the date range applies to: all, the finished and the cancelled documents.
    static bool usaFechas(int tab);
    // The status tab's condition: none for all, not processed, processed with one of the open
    // statuses, with the finished one, cancelled.
    static QString condicionTab(int tab, const QStringList& abiertos, const QString& terminado);
    // The list: its head and order, the range when the tab uses it, the shared conditions (given),
    // the supplier the list was opened for and the tab.
    static void construye(ListQuery& q, const DefinicionLista& def, const FiltroListaDocumentos& f,
                          const QString& condicionTab, const std::function<void()>& comunes);
    // The boxes every list has: company, contract, supplier (padded) and supplier name.
    static void condicionesCajas(ListQuery& q, const FiltroListaDocumentos& f, int proveedorDigitos);
    // What "Tipo de Obra" shows: the user's own work type when it binds the list, else the choice.
    static QString etiquetaTipo(const FiltroListaDocumentos& f, const RegUsuario& u);
};

} // namespace krv3
