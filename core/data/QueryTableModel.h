#pragma once

#include "core/data/Database.h"
#include "core/data/ListQuery.h"
#include "core/data/TableDef.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <vector>

namespace krv3 {

// A read-only grid model over a query that fetches only the pages a view asks for, so a list
// of 100,000 rows opens as fast as one of 30 and memory stays bounded while scrolling.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    QueryTableModel(Database& db, QObject* parent = nullptr);

    // The statement must carry its own ORDER BY so that pages are stable.
    // countSql: the same rows without their order, so counting needs no sort (optional).
    // Pages are read by row offset: each costs more the further down it lies.
    void setQuery(const QString& sql, const Binds& binds = {}, const QString& countSql = QString());
    // A list with key columns and a plain order is read by key instead: a page is read from the
    // order values of a row next to it already read (forwards after the row above, backwards
    // before the row below, or backwards from the end), so paging down or jumping to the end
    // costs the same anywhere in the list. Other lists, and a jump far from every row read,
    // fall back to an offset, counted from the nearest row read.
    void setConsulta(const ListQuery& q);
    bool pagesByKey() const { return porClave_; }
    void refresh();
    // A list shown on screen need not wait for its count: with the count put off, a refresh reads
    // the first page alone and the rows stand at what it held until completaCuenta() counts them
    // all (a short first page is the whole list, and counted already). Off unless asked for.
    void setCuentaDiferida(bool on) { cuentaDiferida_ = on; }
    bool cuentaPendiente() const { return cuentaPendiente_; }
    // Counts the rows of a list whose count was put off, announcing the rows beyond the first
    // page as inserted (or the missing ones as removed). False when the count failed (see
    // lastError()); nothing to do is true.
    bool completaCuenta();
    void setPageSize(int rows) { pageSize_ = std::max(1, rows); }
    void setMaxCachedPages(int pages) { maxPages_ = std::max(1, pages); }
    // Display headers for columns, by field name (case-insensitive); others show the field name.
    void setHeaders(const QHash<QString, QString>& headers) { headers_ = headers; }
    // Calculated amounts the schema cannot name ("ComprometidoSRet"): read as Money like the stored ones.
    void setDecimalColumns(const QStringList& columns) { decimalColumns_ = columns; }
    // Calculated yes/no columns ("EstatusPotencial"); the schema's own are known already.
    // A yes/no column answers Qt::CheckStateRole, so a view shows it as a check mark.
    void setFlagColumns(const QStringList& columns) { flagColumns_ = columns; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display and edit roles give the value in one form whichever engine read it (SQLite hands
    // back text): amounts as Money, other decimals as double, dates as QDate, date-times as
    // QDateTime and times as QTime.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QVariant value(int row, const QString& field) const;
    // Every row of the statement in order, each value as data() gives it, handed to row and not
    // kept (an export writes it as it is read): the rows are read forward once instead of page
    // by page. row answers false to stop. False when the statement failed (see lastError()).
    bool recorre(const std::function<bool(const std::vector<QVariant>&)>& row) const;
    // Rows per block when recorre reads PostgreSQL in blocks.
    void setBloqueRecorrido(int rows) { bloque_ = std::max(1, rows); }
    QStringList fieldNames() const { return fields_; }
    int pagesFetched() const { return pagesFetched_; }
    int cachedPages() const { return int(cache_.size()); }
    QString lastError() const { return lastError_; }

  private:
    using Page = std::vector<std::vector<QVariant>>;
    const Page* page(int number) const;
    Page readPage(int first, int end) const;
    int cuenta() const;

    Database& db_;
    QString sql_;
    QString countSql_;
    Binds binds_;
    QStringList fields_;
    // How a column's values are read: by a column type, or as the engine gives them.
    struct Lectura {
        std::optional<ColumnType> tipo;
        bool flag = false;
    };
    std::vector<Lectura> lecturas_;
    QHash<QString, QString> headers_;
    QStringList decimalColumns_;
    QStringList flagColumns_;
    int rows_ = 0;
    bool cuentaDiferida_ = false;
    bool cuentaPendiente_ = false;
    int pageSize_ = 200;
    int bloque_ = 5000;
    int maxPages_ = 16;
    mutable std::list<std::pair<int, Page>> cache_; // most recently used first
    std::optional<ListQuery> lista_;
    bool porClave_ = false;
    std::vector<int> posClave_; // the fields of the order's columns, in the order's sequence
    std::vector<int> esClave_;  // per field: its place in the order, or -1
    // Row number -> the raw order values of that row, for the first and last row of every page read.
    mutable std::map<int, QVariantList> anclas_;
    mutable std::optional<QSqlQuery> preparada_;
    mutable QString sqlPreparada_;
    mutable int pagesFetched_ = 0;
    mutable QString lastError_;
};

} // namespace krv3
