#pragma once

#include "core/data/Database.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// What a report reads: named sources of rows, handed over by the window that opens the report
// under the names of its dataset label ("Table quProdG", "Table taPago,taRecC").
namespace krv3 {

class Dataset;

// Rows with named columns, read by position. Column names match case-insensitively.
class ReportSource {
  public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    virtual QStringList columnNames() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // Index of a column by name, -1 when there is none. Sources may know more than one name for a
    // column (a grid's caption and its field name); the default looks in columnNames().
    virtual int columnIndex(const QString& name) const;
};

// Rows held in memory. Every adapter below copies its rows here once, so the layout can go over
// them as often as it needs (group totals look ahead) without a lazy model paging in and out.
class ReportTable : public ReportSource {
  public:
    ReportTable() = default;
    explicit ReportTable(QStringList columns) : columns_(std::move(columns)) {}
    int rowCount() const override { return int(rows_.size()); }
    QStringList columnNames() const override { return columns_; }
    QVariant value(int row, int column) const override;
    int columnIndex(const QString& name) const override;

    // Keeps only these columns' values (the rest read as empty), for rows added from here on;
    // addRow is then handed the kept values alone, in column order. Empty: every column.
    void keepOnly(const QStringList& columns);
    // The columns addRow expects, by position in columnNames().
    std::vector<int> keptColumns() const;
    void addRow(std::vector<QVariant> row) { rows_.push_back(std::move(row)); }
    // A second name for a column (a grid header besides the field name).
    void addAlias(const QString& alias, int column) { aliases_.insert(alias.toLower(), column); }
    void reserve(int rows) { rows_.reserve(size_t(rows)); }

  private:
    QStringList columns_;
    QHash<QString, int> aliases_;
    std::vector<int> stored_; // per column, its place in a row; -1 not kept; empty: all kept
    std::vector<std::vector<QVariant>> rows_;
};

// All rows of a grid model, fetched to the end (a lazy QueryTableModel included). Columns are
// known by their header captions and, for a QueryTableModel, also by their field names. Values
// are the model's edit role, so numbers and dates arrive unformatted.
std::shared_ptr<ReportTable> sourceFromModel(const QAbstractItemModel& model);
// The rows a Dataset holds, all its table's columns; its current row is left where it was.
std::shared_ptr<ReportTable> sourceFromDataset(Dataset& dataset);
// The rows of a statement, read forward once; values are bound, never written into the text.
// columns: the only ones whose values are kept (a report reads no others); empty: all of them.
std::shared_ptr<ReportTable> sourceFromQuery(Database& db, const QString& sql, const Binds& binds = {},
                                             const QStringList& columns = {});

// The named sources of one report run.
class ReportSources {
  public:
    void add(const QString& name, std::shared_ptr<ReportSource> source);
    // nullptr when no source has that name (case-insensitive).
    const ReportSource* find(const QString& name) const;
    QStringList names() const { return names_; }
    // The first source handed over: what a report without an explicit source reads.
    const ReportSource* first() const { return names_.isEmpty() ? nullptr : find(names_.first()); }

    // The source names of a caller's dataset label: "Table taPago,taRecC" -> taPago, taRecC.
    static QStringList namesInLabel(const QString& label);

  private:
    QStringList names_;
    QHash<QString, std::shared_ptr<ReportSource>> byName_;
};

} // namespace krv3
