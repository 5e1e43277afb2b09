#include "core/data/QueryTableModel.h"

#include "core/data/SchemaCatalog.h"
#include "core/data/ValorColumna.h"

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
        lecturas_.clear();
        const SchemaCatalog& schema = SchemaCatalog::instance();
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = rec.fieldName(i);
            fields_ << schema.columnName(name);
            Lectura l;
            if (decimalColumns_.contains(name, Qt::CaseInsensitive))
                l.tipo = ColumnType::Money;
            else if (schema.isDecimalColumn(name))
                l.tipo = schema.columnType(name) == ColumnType::Real ? ColumnType::Real : ColumnType::Money;
            else if (rec.field(i).metaType().id() == QMetaType::Double)
                l.tipo = ColumnType::Real;
            else if (schema.isFlagColumn(name) || flagColumns_.contains(name, Qt::CaseInsensitive))
                l.flag = true;
            else
                l.tipo = schema.temporalType(name);
            lecturas_.push_back(l);
        }
    } catch (const DbError& e) {
        lastError_ = e.text();
        rows_ = 0;
    }
    endResetModel();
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
                // Decimals arrive as text from PostgreSQL and as whole numbers from SQLite when they
                // have no fraction, dates as QDate or as ISO text: each is read by its column's type.
                const Lectura& l = lecturas_[size_t(i)];
                r[size_t(i)] = l.tipo ? valorDeColumna(*l.tipo, q.value(i)) : q.value(i);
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

bool QueryTableModel::recorre(const std::function<bool(const std::vector<QVariant>&)>& row) const {
    if (sql_.isEmpty()) return true;
    const size_t n = fields_.size();
    std::vector<QVariant> r(n);
    const auto lee = [&](const QSqlQuery& q) {
        for (size_t i = 0; i < n; ++i) {
            const Lectura& l = lecturas_[i];
            r[i] = l.tipo ? valorDeColumna(*l.tipo, q.value(int(i))) : q.value(int(i));
        }
    };
    try {
        Database& db = const_cast<Database&>(db_);
        if (db.dialect().engine() == Engine::SQLite) {
            // One forward-only statement: SQLite steps it row by row, and other statements on the
            // connection meanwhile (a timer's refresh) leave it alone.
            QSqlQuery q = db.exec(sql_, binds_);
            while (q.next()) {
                lee(q);
                if (!row(r)) return true;
            }
            return true;
        }
        // PostgreSQL streams a forward-only result, but any other statement run on the connection
        // while it is walked (the caller's progress display lets timers run) would cut it short:
        // blocks of rows are read whole, each before its rows are handed over.
        constexpr int Block = 5000;
        std::vector<std::vector<QVariant>> block;
        for (int offset = 0;; offset += Block) {
            block.clear();
            QSqlQuery q = db.exec(sql_ + db.dialect().limitOffset(Block, offset), binds_);
            while (q.next()) {
                lee(q);
                block.push_back(r);
            }
            q.finish();
            for (const std::vector<QVariant>& b : block)
                if (!row(b)) return true;
            if (int(block.size()) < Block) return true;
        }
    } catch (const DbError& e) {
        lastError_ = e.text();
        return false;
    }
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const bool flag = lecturas_[size_t(index.column())].flag;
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
