#pragma once

#include "core/data/ListQuery.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace krv3 {

// A column a grid shows: its field and its caption (empty: the field's name).
struct ColumnaLista {
    QString campo;
    QString titulo;
};

// Everything a list window shows, written once beside the module's rules: the statement head,
// the orders offered (the window can only choose among them), the captions, the columns shown
// and in which order, the calculated amount and yes/no columns, the message when the list
// cannot be read, and the tables it reads. The window takes it whole; its filter struct adds
// the bound conditions.
struct DefinicionLista {
    QString cabeza;
    std::vector<ListQuery::Orden> ordenes;
    int orden = 0; // the order the list opens with
    QHash<QString, QString> titulos;
    QStringList visibles;
    QStringList importes; // calculated amounts the schema cannot name
    QStringList marcas;   // calculated yes/no columns
    QString mensajeError;
    QString etiquetaOrden = QStringLiteral("Ordenado por: ");
    QStringList tablas; // what the list reads: a change to any of them makes it stale
    QStringList claves; // the columns that name a row: a reload stays on the same key

    // Head, orders and opening order on q, its conditions cleared; q keeps its engine.
    void prepara(ListQuery& q) const;
    ListQuery consulta(const Dialect& dialect) const;
};

} // namespace krv3
