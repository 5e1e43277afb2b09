#include "core/data/QueryTableModel.h"

#include "core/data/SchemaCatalog.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

namespace krv3 {

QueryTableModel::QueryTableModel(Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db) {}

void QueryTableModel::setQuery(const QString& sql, const Binds& binds, const QString& countSql) {
    countSql_ = countSql;
    sql_ = sql;
    binds_ = binds;
    refresh();
}

void QueryTableModel::refresh() {
    beginResetModel();
    cache_.clear();
    fields_.clear();
    rows_ = 0;
    lastError_.clear();
    try {
        rows_ = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM (") +
                               (countSql_.isEmpty() ? sql_ : countSql_) + QStringLiteral(") krv3_count"),
                           binds_)
                    .toInt();
        QSqlQuery q = db_.exec(sql_ + db_.dialect().limitOffset(0, 0), binds_);
        const QSqlRecord rec = q.record();
        kinds_.clear();
        const SchemaCatalog& schema = SchemaCatalog::instance();
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = rec.fieldName(i);
            fields_ << schema.columnName(name);
            Kind kind = Kind::Other;
            if (rec.field(i).metaType().id() == QMetaType::Double || schema.isDecimalColumn(name) ||
                decimalColumns_.contains(name, Qt::CaseInsensitive))
                kind = Kind::Number;
            else if (schema.isFlagColumn(name) || flagColumns_.contains(name, Qt::CaseInsensitive))
                kind = Kind::Flag;
            else if (const auto t = schema.temporalType(name))
                kind = *t == ColumnType::Date ? Kind::Date : *t == ColumnType::Time ? Kind::Time : Kind::Timestamp;
            kinds_.push_back(kind);
        }
    } catch (const DbError& e) {
        lastError_ = e.text();
        rows_ = 0;
    }
    endResetModel();
}

// One form per kind of column, whatever the driver handed back: PostgreSQL gives decimals as
// text and dates as QDate, SQLite gives whole decimals as integers and dates as ISO text.
QVariant QueryTableModel::normaliza(Kind kind, const QVariant& v) {
    if (v.isNull()) return v;
    switch (kind) {
    case Kind::Number:
        return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
    case Kind::Date: {
        if (v.typeId() == QMetaType::QDate) return v;
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : v;
    }
    case Kind::Timestamp: {
        if (v.typeId() == QMetaType::QDateTime) return v;
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        QString text = v.toString();
        text.replace(QLatin1Char(' '), QLatin1Char('T'));
        QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!t.isValid()) t = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
        return t.isValid() ? QVariant(t) : v;
    }
    case Kind::Time: {
        if (v.typeId() == QMetaType::QTime) return v;
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
        QString text = v.toString();
        if (text.size() > 8 && text.contains(QLatin1Char('T'))) text = text.section(QLatin1Char('T'), 1);
        if (text.size() > 8 && text.contains(QLatin1Char(' '))) text = text.section(QLatin1Char(' '), 1);
        const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
        return t.isValid() ? QVariant(t) : v;
    }
    case Kind::Flag:
    case Kind::Other:
        break;
    }
    return v;
}

const QueryTableModel::Page* QueryTableModel::page(int number) const {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->first == number) {
            cache_.splice(cache_.begin(), cache_, it);
            return &cache_.front().second;
        }
    }
    Page rows;
    try {
        QSqlQuery q = const_cast<Database&>(db_).exec(
            sql_ + db_.dialect().limitOffset(pageSize_, number * pageSize_), binds_);
        const int n = int(fields_.size());
        while (q.next()) {
            std::vector<QVariant> r(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                // Decimals arrive as text from PostgreSQL and as whole numbers from SQLite when they have
                // no fraction; a grid shows and exports them all as numbers.
                r[size_t(i)] = normaliza(kinds_[size_t(i)], q.value(i));
            }
            rows.push_back(std::move(r));
        }
        ++pagesFetched_;
    } catch (const DbError& e) {
        lastError_ = e.text();
    }
    cache_.emplace_front(number, std::move(rows));
    while (int(cache_.size()) > maxPages_)
        cache_.pop_back();
    return &cache_.front().second;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const bool flag = kinds_[size_t(index.column())] == Kind::Flag;
    if (role != Qt::DisplayRole && role != Qt::EditRole && !(flag && role == Qt::CheckStateRole))
        return QVariant();
    const Page* p = page(index.row() / pageSize_);
    const size_t r = size_t(index.row() % pageSize_);
    if (r >= p->size()) return QVariant();
    const QVariant& v = (*p)[r][size_t(index.column())];
    if (role == Qt::CheckStateRole) return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    return v;
}

QVariant QueryTableModel::value(int row, const QString& field) const {
    const int c = int(fields_.indexOf(field, 0));
    int column = c;
    if (column < 0)
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0) column = i;
    return column < 0 ? QVariant() : data(index(row, column));
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= fields_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it)
        if (it.key().compare(fields_.at(section), Qt::CaseInsensitive) == 0) return it.value();
    return fields_.at(section);
}

} // namespace krv3
