#pragma once

#include <QString>

#include <optional>

namespace krv3 {

class AppContext;

// Document counters. Each draw is one atomic statement (increment and read back), so no two
// clients ever receive the same number. A counter that cannot be drawn gives no number —
// never 0 — after telling the user; the caller must refuse the save.

// Next number of a KRVFolio column (FolioProducto, FolioRequisicion).
std::optional<qint64> SiguienteFolio(AppContext& ctx, const QString& column);
// The counter of an office; advanced by one first when advance is true.
std::optional<qint64> FolioOficina(AppContext& ctx, const QString& office, const QString& column,
                                   bool advance);
// Next number of a company's counter for a year; the year's row is created on first use.
std::optional<qint64> FolioCia(AppContext& ctx, const QString& company, const QString& column, int year);

} // namespace krv3
