/*
 * Copies an executed query into a QTableWidget. The grid is cleared, given one column per record
 * field with the field names as headers, then given one row per result row read from the query's
 * current position onwards. The display text is formatted per column, and each cell also keeps the
 * raw value under Qt::UserRole.
 */
#include "ui/payments/LlenaRejilla.h"

#include "core/common/Formatos.h"
#include "core/common/Money.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

namespace krv3 {

int LlenaRejilla(QTableWidget* grid, QSqlQuery& q) {
    const QSqlRecord r = q.record();
    // clear() drops items and headers but not the row count, which is reset separately below.
    grid->clear();
    grid->setColumnCount(r.count());
    QStringList titulos;
    for (int i = 0; i < r.count(); ++i)
        titulos << r.fieldName(i);
    grid->setHorizontalHeaderLabels(titulos);
    grid->setRowCount(0);
    int fila = 0;
    while (q.next()) {
        grid->insertRow(fila);
        for (int c = 0; c < r.count(); ++c) {
            const QVariant v = q.value(c);
            QString texto;
            // A column named "Monto", in any letter case, is shown as money. Date and datetime
            // values are shown as dates with any time dropped, and everything else uses toString.
            if (titulos[c].compare(QLatin1String("Monto"), Qt::CaseInsensitive) == 0)
                texto = Formato::importe(Money::fromVariant(v));
            else if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
                texto = Formato::fecha(v.toDate());
            else
                texto = v.toString();
            auto* item = new QTableWidgetItem(texto);
            item->setData(Qt::UserRole, v);
            grid->setItem(fila, c, item);
        }
        ++fila;
    }
    grid->resizeColumnsToContents();
    // The count is of rows read here; a query already advanced before the call contributes only
    // its remaining rows.
    return fila;
}

} // namespace krv3
