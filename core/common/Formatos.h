#pragma once

#include "core/common/Formatos.h"
#include "core/common/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// The one place that turns amounts, numbers, dates and times into text. Windows, lists,
// exports, reports and messages all write through here, so a figure reads the same wherever it
// is shown and never depends on the desktop's regional settings: a point for decimals, commas
// between thousands, days first.
namespace krv3::Formato {

// Two decimals, or three or four when the value carries them (an amount as it is stored).
inline constexpr int DecimalesGuardados = -1;

// "1,234.50", "-0.25". Rounded to the decimals asked, halves away from zero; more than four
// decimals are written with zeros.
QString importe(Money valor, int decimales = 2);
// "1234.50": the same figure without thousands separators (files, statements, report masks
// without grouping).
QString importePlano(Money valor, int decimales = 2);
// "$1,234.50", "-$1,234.50": an amount in a message.
QString importeConSigno(Money valor);
// A quantity, a rate or a percentage held as a double: grouped, rounded to the decimals asked
// halves away from zero ("1,234.57", "15.00").
QString numero(double valor, int decimales);

// dd/MM/yyyy; empty for no date.
QString fecha(const QDate& d);
// HH:mm, or HH:mm:ss with seconds; empty for no time.
QString hora(const QTime& t, bool segundos = false);
// dd/MM/yyyy HH:mm, or dd/MM/yyyy HH:mm:ss with seconds; empty for no moment.
QString fechaHora(const QDateTime& t, bool segundos = false);
// What a list shows for a date-time: the day alone when it has no time of day.
QString fechaHoraLista(const QDateTime& t);
// The day of the week and the month by their Spanish short names: "lun 05-ene-2026" (a
// supplier's ledger); empty for no date.
QString fechaConDia(const QDate& d);

// The stamps of the detail windows: "05-Mar-2019", and the time in the given Qt format. Both
// take a stored value (a date or time, or their ISO text) and give an empty text for none.
QString fechaSello(const QVariant& v);
QString horaSello(const QVariant& v, const QString& formato);

} // namespace krv3::Formato
