#include "core/data/QueryTableModel.h"

#include "core/data/SchemaCatalog.h"
#include "core/data/ValorColumna.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace krv3 {

QueryTableModel::QueryTableModel(Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db) {}

void QueryTableModel::setQuery(const QString& sql, const Binds& binds, const QString& countSql) {
    lista_.reset();
    countSql_ = countSql;
    sql_ = sql;
    binds_ = binds;
    refresh();
}

void QueryTableModel::setConsulta(const ListQuery& q) {
    lista_ = q;
    countSql_ = q.sqlSinOrden();
    sql_ = q.sql();
    binds_ = q.binds();
    refresh();
}

void QueryTableModel::refresh() {
    beginResetModel();
    cache_.clear();
    anclas_.clear();
    porClave_ = false;
    posClave_.clear();
    esClave_.clear();
    preparada_.reset();
    sqlPreparada_.clear();
    fields_.clear();
    rows_ = 0;
    cuentaPendiente_ = false;
    lastError_.clear();
    try {
        if (!cuentaDiferida_) rows_ = cuenta();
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
        if (lista_ && lista_->paginablePorClave()) {
            porClave_ = true;
            for (const ListQuery::ColumnaOrden& c : lista_->ordenTotal()) {
                int pos = -1;
                for (int i = 0; i < rec.count() && pos < 0; ++i)
                    if (rec.fieldName(i).compare(c.columna, Qt::CaseInsensitive) == 0) pos = i;
                posClave_.push_back(pos);
                porClave_ = porClave_ && pos >= 0; // an order column the list does not select
            }
        }
        esClave_.assign(size_t(rec.count()), -1);
        for (size_t j = 0; j < posClave_.size() && porClave_; ++j) {
            int& k = esClave_[size_t(posClave_[j])];
            porClave_ = k < 0; // a column named twice in the order cannot be paged by key
            k = int(j);
        }
        if (!porClave_) esClave_.assign(size_t(rec.count()), -1);
        if (cuentaDiferida_) {
            // The first page, read now, stands for the list until it is counted; when it comes
            // back short it is the whole list.
            rows_ = pageSize_;
            Page primera = readPage(0, pageSize_);
            ++pagesFetched_;
            rows_ = int(primera.size());
            cuentaPendiente_ = rows_ == pageSize_;
            cache_.emplace_front(0, std::move(primera));
        }
    } catch (const DbError& e) {
        lastError_ = e.text();
        rows_ = 0;
        cache_.clear();
        cuentaPendiente_ = false;
    }
    endResetModel();
}

int QueryTableModel::cuenta() const {
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + (countSql_.isEmpty() ? sql_ : countSql_) +
                          QStringLiteral(") krv3_count"),
                      binds_)
        .toInt();
}

bool QueryTableModel::completaCuenta() {
    if (!cuentaPendiente_) return true;
    int n = 0;
    try {
        n = cuenta();
    } catch (const DbError& e) {
        // Reported once: the list stays at the rows it has rather than asking again at every turn.
        lastError_ = e.text();
        cuentaPendiente_ = false;
        return false;
    }
    cuentaPendiente_ = false;
    if (n > rows_) {
        beginInsertRows(QModelIndex(), rows_, n - 1);
        rows_ = n;
        endInsertRows();
    } else if (n < rows_) {
        // Rows deleted by others since the first page was read: the list ends at the count, and
        // the pages read beyond it go.
        beginRemoveRows(QModelIndex(), n, rows_ - 1);
        rows_ = n;
        cache_.clear();
        anclas_.clear();
        endRemoveRows();
    }
    return true;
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
        rows = readPage(number * pageSize_, std::min(rows_, (number + 1) * pageSize_));
        ++pagesFetched_;
    } catch (const DbError& e) {
        lastError_ = e.text();
    }
    cache_.emplace_front(number, std::move(rows));
    while (int(cache_.size()) > maxPages_)
        cache_.pop_back();
    return &cache_.front().second;
}

QueryTableModel::Page QueryTableModel::readPage(int first, int end) const {
    Database& db = const_cast<Database&>(db_);
    const int n = end - first;
    QString sql = sql_ + db_.dialect().limitOffset(pageSize_, first);
    Binds binds = binds_;
    bool atras = false;
    if (porClave_ && n > 0) {
        // The nearest rows read: at or above the first row, and at or below the last one. With
        // none, the start and the end of the list.
        int arriba = -1, abajo = rows_;
        const QVariantList* valArriba = nullptr;
        const QVariantList* valAbajo = nullptr;
        auto it = anclas_.upper_bound(first);
        if (it != anclas_.begin()) {
            --it;
            arriba = it->first;
            valArriba = &it->second;
        }
        it = anclas_.lower_bound(end - 1);
        if (it != anclas_.end()) {
            abajo = it->first;
            valAbajo = &it->second;
        }
        const int saltoAdelante = arriba == first ? 0 : first - arriba - 1;
        const int saltoAtras = abajo == end - 1 ? 0 : abajo - end;
        atras = saltoAtras < saltoAdelante;
        const QString base = QStringLiteral("SELECT * FROM (") + lista_->sqlSinOrden() + QStringLiteral(") krv3_p");
        if (!atras && valArriba) {
            sql = base + QStringLiteral(" WHERE ") +
                  lista_->condicionClave(*valArriba, false, arriba == first, &binds) +
                  QStringLiteral(" ORDER BY ") + lista_->ordenSql() + db_.dialect().limitOffset(n, saltoAdelante);
        } else if (atras) {
            const QString donde =
                valAbajo ? QStringLiteral(" WHERE ") + lista_->condicionClave(*valAbajo, true, abajo == end - 1, &binds)
                         : QString();
            sql = base + donde + QStringLiteral(" ORDER BY ") + lista_->ordenSql(true) +
                  db_.dialect().limitOffset(n, saltoAtras);
        } else {
            sql = sql_ + db_.dialect().limitOffset(n, first);
        }
    }
    // Paging down runs the same statement page after page: it is prepared once.
    if (!preparada_ || sqlPreparada_ != sql) {
        preparada_.reset();
        preparada_ = db.prepare(sql);
        sqlPreparada_ = sql;
    }
    QSqlQuery& q = *preparada_;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    db.run(q, sql);
    Page rows;
    rows.reserve(size_t(std::max(0, n)));
    // The raw order values of the first and last rows, as the engine gave them, to be bound again.
    QVariantList primera, ultima;
    ultima.resize(posClave_.size());
    const int columnas = int(fields_.size());
    while (q.next()) {
        std::vector<QVariant> r(static_cast<size_t>(columnas));
        for (int i = 0; i < columnas; ++i) {
            // Decimals arrive as text from PostgreSQL and as whole numbers from SQLite when they
            // have no fraction, dates as QDate or as ISO text: each is read by its column's type.
            const Lectura& l = lecturas_[size_t(i)];
            const QVariant v = q.value(i);
            if (size_t(i) < esClave_.size() && esClave_[size_t(i)] >= 0) ultima[esClave_[size_t(i)]] = v;
            r[size_t(i)] = l.tipo ? valorDeColumna(*l.tipo, v) : v;
        }
        if (rows.empty()) primera = ultima;
        rows.push_back(std::move(r));
    }
    q.finish();
    if (atras) {
        std::reverse(rows.begin(), rows.end());
        std::swap(primera, ultima);
    }
    if (!porClave_) return rows;
    if (int(rows.size()) == n && n > 0) {
        anclas_[first] = primera;
        anclas_[end - 1] = ultima;
    }
    return rows;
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
        // blocks of rows are read whole, each before its rows are handed over. A list paged by
        // key reads each block after the last row of the one before, so every block costs the
        // same however far down it is; any other list reads them by offset.
        const int Block = bloque_;
        std::vector<std::vector<QVariant>> block;
        QVariantList ultima(qsizetype(posClave_.size()));
        for (int offset = 0;; offset += Block) {
            block.clear();
            QString sql = sql_ + db.dialect().limitOffset(Block, offset);
            Binds binds = binds_;
            if (porClave_ && offset > 0) {
                sql = QStringLiteral("SELECT * FROM (") + lista_->sqlSinOrden() + QStringLiteral(") krv3_p WHERE ") +
                      lista_->condicionClave(ultima, false, false, &binds) + QStringLiteral(" ORDER BY ") +
                      lista_->ordenSql() + db.dialect().limitOffset(Block, 0);
            }
            QSqlQuery q = db.exec(sql, binds);
            while (q.next()) {
                lee(q);
                block.push_back(r);
                if (porClave_)
                    for (size_t i = 0; i < esClave_.size(); ++i)
                        if (esClave_[i] >= 0) ultima[esClave_[i]] = q.value(int(i));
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
