#include "core/data/TableDef.h"

#include "core/common/Money.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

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

QVariant toBindValue(ColumnType type, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QVariant();
    switch (type) {
    case ColumnType::Money:
        return Money::fromVariant(value).toSqlText();
    case ColumnType::Integer:
        return value.toLongLong();
    case ColumnType::SmallInt:
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
        return value.toInt();
    case ColumnType::Real:
        return value.toDouble();
    case ColumnType::Date: {
        QDate d = value.toDate();
        if (!d.isValid()) d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColumnType::Time: {
        if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
        QTime t = value.toTime();
        if (!t.isValid()) t = QTime::fromString(value.toString(), Qt::ISODateWithMs);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case ColumnType::Timestamp: {
        QDateTime dt = value.toDateTime();
        if (!dt.isValid()) dt = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ColumnType::Text:
        return value.toString();
    }
    return value;
}

} // namespace krv3
