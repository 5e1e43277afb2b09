/*
 * Turns the CREATE TABLE statements of the schema files compiled into the program into table
 * definitions, and builds case-insensitive indexes of column names and types across all tables.
 * instance() parses once, on first use, from ddlFiles(). Every statement, tables or not, is kept
 * in statements_ in file order, and table names are kept in order_ in the same order. The
 * per-column indexes merge columns that share a name across tables, following fixed rules for
 * conflicting types.
 */
#include "core/data/SchemaCatalog.h"

#include "core/data/DbError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// The schema text is compiled into this static library; its resources must be registered
// explicitly or the linker may drop them.
static void initSchemaResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this wrapper sits at global
    // scope.
    Q_INIT_RESOURCE(schema);
}

namespace krv3 {

namespace {

// SMALLINT columns with default 0 that count or measure instead of marking yes/no.
const QSet<QString> NotFlags = {QStringLiteral("porciva"), QStringLiteral("impresiones")};

ColumnType typeFromSql(const QString& sqlType) {
    // The order of the prefix tests matters: "TIMESTAMP" also starts with "TIME", so it is tested
    // first, and "DOUBLE PRECISION" reads as Real.
    const QString t = sqlType.toUpper();
    if (t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL")))
        return ColumnType::Money;
    if (t.startsWith(QLatin1String("DOUBLE")) || t.startsWith(QLatin1String("REAL")) ||
        t.startsWith(QLatin1String("FLOAT")))
        return ColumnType::Real;
    if (t.startsWith(QLatin1String("SMALLINT"))) return ColumnType::SmallInt;
    if (t.startsWith(QLatin1String("INTEGER")) || t.startsWith(QLatin1String("BIGINT")))
        return ColumnType::Integer;
    if (t.startsWith(QLatin1String("TIMESTAMP"))) return ColumnType::Timestamp;
    if (t.startsWith(QLatin1String("DATE"))) return ColumnType::Date;
    if (t.startsWith(QLatin1String("TIME"))) return ColumnType::Time;
    // Anything unrecognised, such as VARCHAR or CHAR, is Text.
    return ColumnType::Text;
}

QString stripComments(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--"))) kept << line;
    return kept.join(QLatin1Char('\n'));
}

} // namespace

QStringList SchemaCatalog::ddlFiles() {
    initSchemaResources();
    QStringList files;
    const QDir dir(QStringLiteral(":/schema"));
    // Files are read in name order, which fixes the order of statements and of tableNames().
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        // A file that cannot be opened is skipped without an error.
        if (f.open(QIODevice::ReadOnly)) files << QString::fromUtf8(f.readAll());
    }
    return files;
}

SchemaCatalog SchemaCatalog::parse(const QStringList& ddlFiles) {
    // The whole statement must be one CREATE TABLE; the greedy body runs up to the last ')' so
    // that nested parentheses such as VARCHAR(40) stay inside it.
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pk(QStringLiteral("PRIMARY\\s+KEY\\s*\\(([^)]*)\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // From "Nombre VARCHAR(40) NOT NULL" this captures Nombre, "VARCHAR(40)" and "40"; PRECISION
    // is taken so that "DOUBLE PRECISION" stays one type.
    static const QRegularExpression columnLine(
        QStringLiteral("^(\\w+)\\s+([A-Za-z]+(?:\\s+PRECISION)?(?:\\s*\\(([0-9, ]+)\\))?)"),
        QRegularExpression::CaseInsensitiveOption);
    // A default is either a quoted literal, with '' standing for a quote, or a plain number that
    // may be negative.
    static const QRegularExpression defaultClause(QStringLiteral("\\bDEFAULT\\s+('(?:[^']|'')*'|-?[0-9.]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    SchemaCatalog catalog;
    for (const QString& file : ddlFiles) {
        // Statements are cut at every ';' in the file.
        for (QString statement : stripComments(file).split(QLatin1Char(';'))) {
            statement = statement.trimmed();
            if (statement.isEmpty()) continue;
            catalog.statements_ << statement;
            const auto m = createTable.match(statement);
            if (!m.hasMatch()) continue;
            TableDef def;
            def.name = m.captured(1);
            // The body is read line by line, so each column, key or constraint must sit on its own
            // line.
            for (QString part : m.captured(2).split(QLatin1Char('\n'))) {
                part = part.trimmed();
                if (part.endsWith(QLatin1Char(','))) part.chop(1);
                if (part.isEmpty()) continue;
                // "PRIMARY KEY (Cia, Folio)" gives the key {Cia, Folio}; the line adds no column.
                if (const auto k = pk.match(part); k.hasMatch()) {
                    for (const QString& col : k.captured(1).split(QLatin1Char(',')))
                        def.key << col.trimmed();
                    continue;
                }
                if (part.startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive)) continue;
                const auto c = columnLine.match(part);
                // A line that does not start with a name and a type word adds nothing.
                if (!c.hasMatch()) continue;
                ColumnDef col;
                col.name = c.captured(1);
                col.type = typeFromSql(c.captured(2));
                if (col.type == ColumnType::Text &&
                    c.captured(2).startsWith(QLatin1String("VARCHAR"), Qt::CaseInsensitive))
                    col.length = c.captured(3).toInt();
                if (const auto dv = defaultClause.match(part); dv.hasMatch()) {
                    const QString literal = dv.captured(1);
                    // The outer quotes are removed and doubled quotes undone: 'can''t' becomes
                    // can't. Unquoted literals are read as double.
                    col.defaultValue = literal.startsWith(QLatin1Char('\''))
                                           ? QVariant(literal.mid(1, literal.size() - 2)
                                                          .replace(QLatin1String("''"), QLatin1String("'")))
                                           : QVariant(literal.toDouble());
                    // Integer columns get an integer default instead, so DEFAULT 0 is stored as 0
                    // rather than 0.0.
                    if (col.type == ColumnType::Integer || col.type == ColumnType::SmallInt)
                        col.defaultValue = literal.toLongLong();
                }
                def.columns.push_back(col);
            }
            // Tables named in updatesByKey are updated by key; all others are matched on all their
            // columns.
            def.updateMode = updatesByKey(def.name) ? UpdateMode::ByKey : UpdateMode::ByAllColumns;
            catalog.order_ << def.name;
            catalog.tables_.insert(def.name.toLower(), def);
            for (const ColumnDef& c : def.columns) {
                // Maps a lower-case name to its spelling in the last parsed table that has the
                // column.
                catalog.columnNames_.insert(c.name.toLower(), c.name);
                const auto known = catalog.columnTypes_.constFind(c.name.toLower());
                // The first type seen for a name is kept, except that Real overrides Money and
                // Timestamp overrides Date; Importe as NUMERIC in one table and DOUBLE in another
                // therefore reads as Real in either order.
                if (known == catalog.columnTypes_.constEnd() ||
                    (*known == ColumnType::Money && c.type == ColumnType::Real) ||
                    (*known == ColumnType::Date && c.type == ColumnType::Timestamp))
                    catalog.columnTypes_.insert(c.name.toLower(), c.type);
                if (c.type == ColumnType::Money || c.type == ColumnType::Real)
                    catalog.decimalColumns_.insert(c.name.toLower());
                // A flag is a SMALLINT whose default is 0, unless its name is listed in NotFlags.
                if (c.type == ColumnType::SmallInt && c.defaultValue.isValid() && c.defaultValue.toInt() == 0 &&
                    !NotFlags.contains(c.name.toLower()))
                    catalog.flagColumns_.insert(c.name.toLower());
                if (c.type == ColumnType::Date || c.type == ColumnType::Timestamp || c.type == ColumnType::Time) {
                    // A name that is a date in one table and a timestamp in another shows as a timestamp.
                    const auto known = catalog.temporalColumns_.constFind(c.name.toLower());
                    // Between Date and Time, the first one seen is kept; Timestamp always
                    // overrides.
                    if (known == catalog.temporalColumns_.constEnd() || c.type == ColumnType::Timestamp)
                        catalog.temporalColumns_.insert(c.name.toLower(), c.type);
                }
            }
        }
    }
    return catalog;
}

const SchemaCatalog& SchemaCatalog::instance() {
    // The static is initialized once, on first call, and the catalog never changes afterwards, so
    // the pointers that table() returns stay valid.
    static const SchemaCatalog catalog = parse(ddlFiles());
    return catalog;
}

const TableDef* SchemaCatalog::table(const QString& name) const {
    const auto it = tables_.constFind(name.toLower());
    return it == tables_.constEnd() ? nullptr : &it.value();
}

bool SchemaCatalog::isDecimalColumn(const QString& name) const {
    return decimalColumns_.contains(name.toLower());
}

bool SchemaCatalog::isFlagColumn(const QString& name) const {
    return flagColumns_.contains(name.toLower());
}

std::optional<ColumnType> SchemaCatalog::temporalType(const QString& name) const {
    const auto it = temporalColumns_.constFind(name.toLower());
    if (it == temporalColumns_.constEnd()) return std::nullopt;
    return it.value();
}

std::optional<ColumnType> SchemaCatalog::columnType(const QString& name) const {
    const auto it = columnTypes_.constFind(name.toLower());
    if (it == columnTypes_.constEnd()) return std::nullopt;
    return it.value();
}

QString SchemaCatalog::columnName(const QString& name) const {
    // A name that no table has comes back unchanged.
    return columnNames_.value(name.toLower(), name);
}

const TableDef& SchemaCatalog::require(const QString& name) const {
    if (const TableDef* t = table(name)) return *t;
    // Unlike table(), an unknown name here throws a DbError instead of returning nullptr.
    throw DbError(DbError::Kind::Other, QStringLiteral("Tabla desconocida: ") + name);
}

QStringList SchemaCatalog::tableNames() const {
    return order_;
}

bool updatesByKey(const QString& table) {
    // Products, suppliers, order and reception headers and lines, payments, credit notes and
    // requisitions: heavily edited documents where a stale non-key column must not block a save.
    static const QStringList byKey = {
        QStringLiteral("KRVProducto"), QStringLiteral("KRVProveedor"), QStringLiteral("KRVOCC"),
        QStringLiteral("KRVOCD"),      QStringLiteral("KRVRecC"),      QStringLiteral("KRVRecD"),
        QStringLiteral("KRVRecPago"),  QStringLiteral("QALNCredP"),    QStringLiteral("QALNCredPD"),
        QStringLiteral("QALReqC"),     QStringLiteral("QALReqD")};
    // Matched case-insensitively against the CREATE TABLE name while parsing.
    return byKey.contains(table, Qt::CaseInsensitive);
}

} // namespace krv3
