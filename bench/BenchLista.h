#pragma once
// What the list benchmarks share: the bare read of one page of the list's statement and the
// warm-up of the widgets before the first measured window.
#include "core/data/Database.h"
#include "core/data/ListQuery.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace krv3::bench {

// The rows the list's statement counts, without its order.
inline qint64 filasEnLista(Database& db, const ListQuery& q) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + q.sqlSinOrden() + QStringLiteral(") t"), q.binds())
        .toLongLong();
}

// One page (200 rows) of the list's statement in its order, read bare: the nanoseconds it took.
inline qint64 leePagina(Database& db, const ListQuery& q) {
    QElapsedTimer t;
    t.start();
    QSqlQuery r = db.exec(q.sql() + QStringLiteral(" LIMIT 200"), q.binds());
    int n = 0;
    while (r.next())
        n += r.value(0).isValid();
    return t.nsecsElapsed();
}

// A throwaway window with a box, a list and a table painted once, so the first measured window
// does not pay the toolkit's first-use costs.
inline void calientaWidgets() {
    QWidget warm;
    auto* layout = new QVBoxLayout(&warm);
    layout->addWidget(new QLineEdit(&warm));
    layout->addWidget(new QComboBox(&warm));
    layout->addWidget(new QTableView(&warm));
    warm.show();
    warm.grab();
}

} // namespace krv3::bench
