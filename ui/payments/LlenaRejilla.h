#pragma once

#include <QString>

class QSqlQuery;
class QTableWidget;

namespace krv3 {

// Fills a grid with every row of an executed query, the column names as headers; returns the
// number of rows.
int LlenaRejilla(QTableWidget* grid, QSqlQuery& q);

} // namespace krv3
