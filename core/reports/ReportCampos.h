#pragma once

#include "core/data/ReportSource.h"
#include "core/data/TableDef.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the designer's field list shows: the sources a report receives, their columns with the
// type of each, and the placeholders the report window fills in.
namespace krv3 {

class SchemaCatalog;

struct CampoReporte {
    QString nombre;
    ColumnType tipo = ColumnType::Text;
};

struct FuenteCampos {
    QString fuente;
    std::vector<CampoReporte> campos;
};

// A column's type: as the schema declares a column of that name when it knows one, otherwise
// from the first value that is not null; text when neither tells. Reads only the rows the
// source already holds.
ColumnType tipoDeColumna(const ReportSource& source, int column, const SchemaCatalog* schema);

// Every source by name, in the order they were handed over, with its columns (named as the
// schema spells them when it knows them).
std::vector<FuenteCampos> camposDeFuentes(const ReportSources& sources, const SchemaCatalog* schema);

// The caption the field list gives a type ("Texto", "Importe", "Entero", "Fecha"...).
QString nombreTipo(ColumnType tipo);

// Label texts the report window replaces when it loads a report, and the tokens an expression
// prints ({page}, {pages}, {date}, {time}).
QStringList marcadoresReporte();
QStringList expresionesReporte();

} // namespace krv3
