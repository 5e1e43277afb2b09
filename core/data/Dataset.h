#pragma once

#include "core/common/Money.h"
#include "core/data/Database.h"
#include "core/data/Rules.h"
#include "core/data/TableDef.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace krv3 {

class AppContext;

// A table opened for editing: its rows (optionally restricted to a master's key), a current
// record, the original values of that record, and the table's record rules as hooks.
class Dataset {
  public:
    enum class State { Inactive, Browse, Edit, Insert };

    // The table with the rules its module registered (none for a rule-free table).
    Dataset(AppContext& ctx, const QString& tableName);
    // Without rules: refused (DbError) for a table that has registered rules.
    Dataset(Database& db, const TableDef& table);
    Dataset(Database& db, const QString& tableName);
    // With the rules given here, nullptr included: for rules that depend on the opener and for
    // tests of the frame itself.
    Dataset(Database& db, const TableDef& table, Rules* rules);
    Dataset(Database& db, const QString& tableName, Rules* rules);
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const TableDef& table() const { return table_; }
    Database& database() const { return db_; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    void setRules(Rules* rules) { rules_ = rules; }
    Rules* rules() const { return rules_; }

    // Rows matching the condition (values bound), in key order unless other columns are named.
    void open(const QString& condition = QString(), const Binds& binds = {}, const QStringList& orderBy = {});
    void close();
    // Reads the rows again and returns to the same key. Refuses while editing.
    void refresh();

    // This dataset follows master: it holds the rows whose link columns equal the master's
    // current values, and a new row takes them from the master.
    void setMaster(Dataset* master, const QStringList& linkColumns);
    Dataset* master() const { return master_; }
    const std::vector<Dataset*>& details() const { return details_; }
    // True when this dataset or any detail below it is being edited or inserted.
    bool anyDetailEditing() const;

    int recordCount() const { return int(rows_.size()); }
    int recNo() const { return current_; } // 0-based, -1 when empty
    bool isEmpty() const { return rows_.empty() && state_ != State::Insert; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    // Moves to the row whose columns hold the values; false (and no move) when none does.
    bool locate(const QStringList& columns, const QVariantList& values);

    QVariant value(const QString& column) const;
    QVariant oldValue(const QString& column) const;
    // The value of a stored row (0-based) without moving; the current row shows its edits.
    QVariant valueAt(int row, const QString& column) const;
    void setValue(const QString& column, const QVariant& value);
    QString text(const QString& column) const { return value(column).toString(); }
    Money money(const QString& column) const { return Money::fromVariant(value(column)); }
    void setMoney(const QString& column, Money m) { setValue(column, QVariant::fromValue(m)); }
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    double real(const QString& column) const { return value(column).toDouble(); }
    bool flag(const QString& column) const { return value(column).toInt() != 0; }
    QDate date(const QString& column) const;
    QTime time(const QString& column) const;

    // Calculated fields: filled by the rules' calcFields for the current record.
    void setCalc(const QString& name, const QVariant& value) { calc_.insert(name, value); }
    QVariant calc(const QString& name) const { return calc_.value(name); }

    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    // The values of the row the last remove() deleted, for afterDelete rules.
    QVariant deletedValue(const QString& column) const { return deleted_.value(column.toLower()); }

    // Bounded so a rule that keeps asking for retries cannot loop forever.
    void setMaxPostRetries(int n) { maxPostRetries_ = n; }

    // Called after every change of position, data or state (grid models listen here).
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

  private:
    using Row = std::vector<QVariant>;
    int col(const QString& column) const; // throws on unknown column
    void load(const QString& condition, const Binds& binds);
    void reloadFromMaster();
    void afterScroll();
    void notify();
    void insertRow();
    void updateRow();
    void deleteRow();
    void whereFor(const Row& original, QString* where, Binds* binds, bool allColumns) const;

    Database& db_;
    TableDef table_;
    Rules* rules_ = nullptr;
    std::unique_ptr<Rules> ownedRules_; // the registered rules this dataset created
    State state_ = State::Inactive;
    std::vector<Row> rows_;
    Row buffer_;   // values being edited
    Row original_; // values as read when editing began
    std::vector<char> given_; // per column: given a value since append or edit (what a post writes)
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    QString condition_;
    Binds binds_;
    QStringList orderBy_;
    Dataset* master_ = nullptr;
    QStringList links_;
    std::vector<Dataset*> details_;
    QHash<QString, QVariant> calc_;
    QHash<QString, QVariant> deleted_;
    int maxPostRetries_ = 10;
    std::vector<std::function<void()>> listeners_;
};

// The text the data layer reports when an all-columns update or delete finds its row changed.
inline const char* RecordChangedText = "Record changed by another user";

} // namespace krv3
