/*
 * Builds what the report designer's field list shows. Each source gets its column names and a type
 * for each column. The type comes from the schema when the schema knows the column, and otherwise
 * from the data the source holds. The file also supplies the captions for the types and the fixed
 * lists of placeholders and expression tokens.
 */
#include "core/reports/ReportCampos.h"

#include "core/common/Money.h"
#include "core/data/SchemaCatalog.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace krv3 {

ColumnType tipoDeColumna(const ReportSource& source, int column, const SchemaCatalog* schema) {
    const QStringList names = source.columnNames();
    // A column index out of range is reported as text instead of failing.
    if (column < 0 || column >= names.size()) return ColumnType::Text;
    if (schema)
        if (const std::optional<ColumnType> t = schema->columnType(names[column])) return *t;
    // Scanning stops at the first usable value, and its type decides for the whole column. A
    // column whose first non-null value is an int is Integer even if later rows hold doubles.
    for (int row = 0; row < source.rowCount(); ++row) {
        const QVariant v = source.value(row, column);
        // Null and invalid values say nothing about the type, so they are skipped and the next row
        // is tried.
        if (v.isNull() || !v.isValid()) continue;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return ColumnType::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return ColumnType::Real;
        case QMetaType::QDate:
            return ColumnType::Date;
        case QMetaType::QDateTime:
            return ColumnType::Timestamp;
        case QMetaType::QTime:
            return ColumnType::Time;
        default:
            // Money is a custom registered type with no fixed QMetaType case, so it is recognised
            // by its id here. Strings, booleans and every other type are shown as text.
            if (v.typeId() == qMetaTypeId<Money>()) return ColumnType::Money;
            return ColumnType::Text;
        }
    }
    // No rows, or only nulls in this column, leave the type unknown, so it is shown as text.
    return ColumnType::Text;
}

std::vector<FuenteCampos> camposDeFuentes(const ReportSources& sources, const SchemaCatalog* schema) {
    std::vector<FuenteCampos> out;
    for (const QString& name : sources.names()) {
        const ReportSource* s = sources.find(name);
        if (!s) continue;
        FuenteCampos f{name, {}};
        const QStringList columns = s->columnNames();
        for (int c = 0; c < columns.size(); ++c)
            // PostgreSQL hands result columns over in lower case: the list shows the schema's
            // spelling (sources match column names in any case).
            f.campos.push_back({schema ? schema->columnName(columns[c]) : columns[c], tipoDeColumna(*s, c, schema)});
        out.push_back(std::move(f));
    }
    return out;
}

QString nombreTipo(ColumnType tipo) {
    switch (tipo) {
    case ColumnType::Text:
        return QStringLiteral("Texto");
    case ColumnType::Integer:
    // SmallInt shares the "Entero" caption with Integer.
    case ColumnType::SmallInt:
        return QStringLiteral("Entero");
    case ColumnType::Money:
        return QStringLiteral("Importe");
    case ColumnType::Real:
        return QStringLiteral("Decimal");
    case ColumnType::Date:
        return QStringLiteral("Fecha");
    case ColumnType::Time:
        return QStringLiteral("Hora");
    case ColumnType::Timestamp:
        return QStringLiteral("Fecha y Hora");
    }
    // Reached only for a value outside the enum's named cases, which then gets an empty caption.
    return {};
}

QStringList marcadoresReporte() {
    return {QStringLiteral("USUARIO"), QStringLiteral("EMPRESA"), QStringLiteral("FILTRO"),
            QStringLiteral("FILTRO2"), QStringLiteral("USERID"),  QStringLiteral("LEYENDAFACTURA")};
}

QStringList expresionesReporte() {
    return {QStringLiteral("{page}"), QStringLiteral("{pages}"), QStringLiteral("{date}"),
            QStringLiteral("{time}")};
}

} // namespace krv3
