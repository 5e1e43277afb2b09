#pragma once

#include "core/data/TableDef.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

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
    // The DDL statements, in file order, each without its trailing ";".
    const QStringList& statements() const { return statements_; }

    static QStringList ddlFiles();

  private:
    QHash<QString, TableDef> tables_;     // keyed by lower-case name
    QHash<QString, QString> columnNames_; // lower-case -> schema spelling
    QSet<QString> decimalColumns_;        // lower-case names of money and rate columns
    QStringList order_;
    QStringList statements_;
};

// Tables the record rules update by key alone; every other table updates by all columns.
bool updatesByKey(const QString& table);

} // namespace krv3
