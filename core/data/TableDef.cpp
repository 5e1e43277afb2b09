/*
 * Column lookups on a table description, all ignoring case; column() gives null exactly where
 * indexOf() gives -1.
 */
#include "core/data/TableDef.h"

namespace krv3 {

int TableDef::indexOf(const QString& columnName) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

const ColumnDef* TableDef::column(const QString& columnName) const {
    const int i = indexOf(columnName);
    return i < 0 ? nullptr : &columns[size_t(i)];
}

bool TableDef::isKey(const QString& columnName) const {
    return key.contains(columnName, Qt::CaseInsensitive);
}

} // namespace krv3
