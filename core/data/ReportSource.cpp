/*
 * Copies report rows into in-memory ReportTables from a grid model, a Dataset or an SQL statement,
 * and gathers those tables under case-insensitive names. sourceFromQuery can store only the
 * columns a report reads; ReportTable then maps each column position to its slot in the shorter
 * stored row. ReportSources remembers the order in which names were added, so first() gives the
 * earliest one.
 */
#include "core/data/ReportSource.h"

#include "core/data/Dataset.h"
#include "core/data/QueryTableModel.h"

#include <QSqlRecord>

namespace krv3 {

int ReportSource::columnIndex(const QString& name) const {
    const QStringList columns = columnNames();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ReportTable::value(int row, int column) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    const auto& r = rows_[size_t(row)];
    // Maps a position in columnNames() to its slot in the stored row: with columns A,B,C and A,C
    // kept, stored_ is {0,-1,1}, so column 2 reads slot 1 and column 1 reads empty.
    if (!stored_.empty()) column = column >= 0 && column < int(stored_.size()) ? stored_[size_t(column)] : -1;
    return column < 0 || column >= int(r.size()) ? QVariant() : r[size_t(column)];
}

void ReportTable::keepOnly(const QStringList& columns) {
    stored_.clear();
    if (columns.isEmpty()) return;
    int next = 0;
    // Slots follow the order of columns_, not the order of the argument; requested names that no
    // column has are ignored.
    for (const QString& name : columns_)
        stored_.push_back(columns.contains(name, Qt::CaseInsensitive) ? next++ : -1);
}

std::vector<int> ReportTable::keptColumns() const {
    std::vector<int> kept;
    for (int c = 0; c < int(columns_.size()); ++c)
        if (stored_.empty() || stored_[size_t(c)] >= 0) kept.push_back(c);
    return kept;
}

int ReportTable::columnIndex(const QString& name) const {
    const int i = ReportSource::columnIndex(name);
    // Column names are tried first; an alias answers only when no column has that name.
    return i >= 0 ? i : aliases_.value(name.toLower(), -1);
}

std::shared_ptr<ReportTable> sourceFromModel(const QAbstractItemModel& model) {
    // fetchMore is a non-const member of QAbstractItemModel, so pulling in the remaining rows
    // needs the cast.
    auto& m = const_cast<QAbstractItemModel&>(model);
    // Without this loop rowCount below would count only the rows a lazy model has loaded so far.
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    const int columns = model.columnCount();
    const auto* query = qobject_cast<const QueryTableModel*>(&model);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << (query ? query->fieldNames().value(c) : model.headerData(c, Qt::Horizontal).toString());
    auto table = std::make_shared<ReportTable>(names);
    if (query)
        for (int c = 0; c < columns; ++c)
            table->addAlias(model.headerData(c, Qt::Horizontal).toString(), c);
    const int rows = model.rowCount();
    table->reserve(rows);
    for (int r = 0; r < rows; ++r) {
        std::vector<QVariant> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row[size_t(c)] = model.data(model.index(r, c), Qt::EditRole);
        table->addRow(std::move(row));
    }
    return table;
}

std::shared_ptr<ReportTable> sourceFromDataset(Dataset& dataset) {
    QStringList names;
    for (const ColumnDef& c : dataset.table().columns)
        names << c.name;
    auto table = std::make_shared<ReportTable>(names);
    // Walking the rows moves the dataset, so the current row is saved here and restored
    // afterwards; a negative recNo is left as it is.
    const int keep = dataset.recNo();
    table->reserve(dataset.recordCount());
    for (int r = 0; r < dataset.recordCount(); ++r) {
        dataset.moveTo(r);
        std::vector<QVariant> row;
        row.reserve(size_t(names.size()));
        for (const QString& n : names)
            row.push_back(dataset.value(n));
        table->addRow(std::move(row));
    }
    if (keep >= 0) dataset.moveTo(keep);
    return table;
}

std::shared_ptr<ReportTable> sourceFromQuery(Database& db, const QString& sql, const Binds& binds,
                                             const QStringList& columns) {
    QSqlQuery q = db.exec(sql, binds);
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int c = 0; c < rec.count(); ++c)
        names << rec.fieldName(c);
    auto table = std::make_shared<ReportTable>(names);
    // keepOnly must come before any row is added, because it applies only to later rows; kept then
    // lists which query positions to read.
    table->keepOnly(columns);
    const std::vector<int> kept = table->keptColumns();
    while (q.next()) {
        std::vector<QVariant> row(kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            row[i] = q.value(kept[i]);
        table->addRow(std::move(row));
    }
    return table;
}

void ReportSources::add(const QString& name, std::shared_ptr<ReportSource> source) {
    // Adding a name again in any case replaces the source but keeps its first spelling and place
    // in names_, which first() relies on.
    if (!byName_.contains(name.toLower())) names_ << name;
    byName_.insert(name.toLower(), std::move(source));
}

const ReportSource* ReportSources::find(const QString& name) const {
    // A missing name yields an empty shared_ptr, whose get() is nullptr.
    return byName_.value(name.toLower()).get();
}

QStringList ReportSources::namesInLabel(const QString& label) {
    QString rest = label.trimmed();
    const int space = int(rest.indexOf(QLatin1Char(' ')));
    // Only a first word followed by a space is dropped: "Table taPago, taRecC" leaves "taPago,
    // taRecC", which splits into taPago and taRecC.
    if (space > 0) rest = rest.mid(space + 1); // "Table ", "Query ", whatever kind word comes first
    QStringList names;
    for (const QString& part : rest.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) names << part.trimmed();
    return names;
}

} // namespace krv3
