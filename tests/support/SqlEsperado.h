#pragma once

#include "core/data/Dialect.h"

#include <QRegularExpression>
#include <QString>

namespace krv3 {

// The expected SQL of a list, written plainly with "Column LIKE ?", turned into the form the
// list really writes: typed text is matched without regard to case.
inline QString comoSeEscribe(QString sql) {
    static const QRegularExpression like(QStringLiteral("(\\w+) LIKE \\?"));
    QRegularExpressionMatch m;
    while ((m = like.match(sql)).hasMatch())
        sql.replace(m.capturedStart(), m.capturedLength(), Dialect(Engine::SQLite).likeNoCase(m.captured(1)));
    return sql;
}

} // namespace krv3
