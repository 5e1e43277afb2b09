#pragma once

#include "core/data/TableDef.h"

#include <QVariant>

namespace krv3 {

// A stored value in the one form the program handles for its column's type, whatever the engine
// handed back (SQLite gives dates as ISO text and whole decimals as integers, PostgreSQL gives
// NUMERIC as text): an amount is always Money, a date a QDate, a timestamp a QDateTime, a time
// a QTime, whole numbers qint64 (int for SMALLINT), reals double and texts QString. A null stays
// null, and a value that cannot be read as its type is given back unchanged.
// The bind side (toBindValue) starts from this same form.
QVariant valorDeColumna(ColumnType type, const QVariant& value);

} // namespace krv3
