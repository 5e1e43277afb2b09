/*
 * Copies a list definition's head, orders, opening order, tables and keys onto a query, clearing
 * any bound conditions it held.
 */
#include "core/data/DefinicionLista.h"

namespace krv3 {

void DefinicionLista::prepara(ListQuery& q) const {
    q.setHead(cabeza);
    q.clearConditions();
    q.setOrdenes(ordenes);
    q.setOrden(orden);
    q.setTablas(tablas);
    q.setClaves(claves);
}

ListQuery DefinicionLista::consulta(const Dialect& dialect) const {
    ListQuery q(dialect, cabeza);
    prepara(q);
    return q;
}

} // namespace krv3
