#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace krv3 {

enum class ColumnType { Text, Integer, SmallInt, Money, Real, Date, Time, Timestamp };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0;        // VARCHAR size, 0 for unbounded text and non-text columns
    QVariant defaultValue; // the column's DEFAULT, null when it has none
};

// How an update or delete names its row.
enum class UpdateMode {
    ByKey,       // key columns alone: a concurrent change of another column is overwritten
    ByAllColumns // every original value: a concurrent change makes the post fail
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList key;
    UpdateMode updateMode = UpdateMode::ByAllColumns;

    int indexOf(const QString& column) const; // case-insensitive, -1 when missing
    const ColumnDef* column(const QString& name) const;
    bool isKey(const QString& column) const;
};

// The value in the form it is bound into SQL for a column of that type: money as exact
// decimal text, yes/no as 0/1, dates and times as Qt date values; null stays null.
QVariant toBindValue(ColumnType type, const QVariant& value);

} // namespace krv3
