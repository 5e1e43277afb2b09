/*
 * Adds the dialect's case-fold function to a SQLite connection reached through the Qt driver's raw
 * handle; in SQL it applies Dialect::foldCase to its single text argument.
 */
#include "core/data/SqliteFunciones.h"

#include "core/data/Dialect.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace krv3 {

namespace {

void fold(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // Any argument count other than one, or a null argument, yields SQL NULL.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const QByteArray folded = Dialect::foldCase(QString::fromUtf8(text, size)).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because folded is destroyed when this function
    // returns.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

void registraFuncionesSqlite(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Only the SQLite driver hands back a handle named "sqlite3*"; any other driver returns here.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    if (!connection) return;
    sqlite3_create_function_v2(connection, Dialect::sqliteFoldFunction(), 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &fold, nullptr, nullptr, nullptr);
}

} // namespace krv3
