#pragma once

#include "core/common/Money.h"

#include <QString>
#include <QVariant>

// Display masks of report fields and totals.
// - Numbers: "#,##0.00", "0", "$ #,##0.00 USD": a comma before the decimal point asks for
//   thousands separators, the digits after the point fix the decimals (rounded half away from
//   zero, exactly: values go through Money), text around the digits is kept.
// - Dates and times: Qt's date format letters, "dd/MM/yyyy", "HH:mm", "dd/MM/yyyy HH:mm".
// - Empty: dates as dd/MM/yyyy, everything else as read.
// A value the mask does not fit (text under a number mask) prints as read.
namespace krv3 {

QString formatReportValue(const QVariant& value, const QString& mask);
QString formatReportMoney(Money value, const QString& mask);

// A field's value as the exported detail rows carry it: what the mask prints, but typed, so that a
// spreadsheet can sum it. Numbers come back as Money rounded to the mask's decimals (a whole number
// under a mask without decimals), dates as QDate or QDateTime; a value the mask does not fit, and
// a time under a time-only mask, come back as the printed text. Without a mask, amounts, numbers
// and dates keep their type; text amounts (as PostgreSQL hands them over) of a column the schema
// declares decimal become Money.
QVariant reportExportValue(const QVariant& value, const QString& mask, bool decimalColumn = false);
// The spreadsheet number format that prints like the mask ("#,##0.00", "\"$ \"#,##0.00\" USD\"",
// "dd/mm/yyyy"); empty when the mask is empty or neither a number nor a date mask.
QString reportSpreadsheetFormat(const QString& mask);

} // namespace krv3
