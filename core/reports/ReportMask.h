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

} // namespace krv3
