#pragma once

#include "core/data/TableDef.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace krv3 {

// The schema, described once in schema/*.sql and compiled into the program. The table
// descriptions the datasets use are read from the same text that creates the tables.
class SchemaCatalog {
  public:
    static const SchemaCatalog& instance();
    // Parses DDL text; exposed for tests.
    static SchemaCatalog parse(const QStringList& ddlFiles);

    const TableDef* table(const QString& name) const;   // case-insensitive
    const TableDef& require(const QString& name) const; // throws DbError when unknown
    QStringList tableNames() const;
    // The spelling the schema gives a column ("nombre" -> "Nombre"); PostgreSQL folds
    // unquoted names to lower case in result sets. Unknown names come back unchanged.
    QString columnName(const QString& name) const;
    // Whether some table declares the column as money or a rate. SQLite hands back a decimal
    // without fraction as a whole number and gives no type for an empty result, so a grid
    // asks the schema how to show the column.
    bool isDecimalColumn(const QString& name) const;
    // Whether the column is a yes/no mark (SMALLINT 0/1 with default 0; the counters and
    // percentages kept in SMALLINT are not), shown as a check box in lists.
    bool isFlagColumn(const QString& name) const;
    // Whether the column holds a date, a date and time, or a time of day (lists show them in
    // one format whatever the engine hands back).
    std::optional<ColumnType> temporalType(const QString& name) const;
    // The type of a column by its name alone, for values read by a query over several tables.
    // A name that is money in one table and a real in another is a real; a date in one and a
    // timestamp in another is a timestamp; otherwise the first declaration counts.
    std::optional<ColumnType> columnType(const QString& name) const;
    // The DDL statements, in file order, each without its trailing ";".
    const QStringList& statements() const { return statements_; }

    static QStringList ddlFiles();

  private:
    QHash<QString, TableDef> tables_;     // keyed by lower-case name
    QHash<QString, QString> columnNames_; // lower-case -> schema spelling
    QSet<QString> decimalColumns_;        // lower-case names of money and rate columns
    QSet<QString> flagColumns_;           // lower-case names of yes/no columns
    QHash<QString, ColumnType> temporalColumns_; // lower-case name -> Date, Timestamp or Time
    QHash<QString, ColumnType> columnTypes_;     // lower-case name -> its type
    QStringList order_;
    QStringList statements_;
};

// Tables the record rules update by key alone; every other table updates by all columns.
bool updatesByKey(const QString& table);

} // namespace krv3
