#pragma once

#include <QString>

#include <optional>

// Checks behind the small capture dialogs: reading a typed number, the letters-and-digits
// key rule and whether a range of months can be used.
namespace krv3 {

// A number typed by the user, read with a point as the decimal separator whatever the
// desktop's regional settings: leading blanks, one optional sign, digits with an optional
// fraction, an optional exponent ("e" or "E", optional sign, digits). Nothing may follow.
// An empty text, any other text or a value too large for a double gives no value.
std::optional<double> LeeNumero(const QString& text);

// The letters-and-digits-only rule of a text box for a key press with the text it types:
// "0"-"9", "A"-"Z", "a"-"z", backspace and Enter are accepted. Keys that type no character
// (arrows, Home, Delete) and the dialog keys Tab and Escape are not typing and pass too;
// every other character, control characters included, is refused.
bool TeclaAlfanumericaAceptada(int key, const QString& text);

// A range of months is feasible when the last day of the "from" month (of its year) is not
// later than the last day of the "to" month (of its year). A month outside 1..12 is never
// feasible.
bool RangoMesesFactible(int mesDesde, int anioDesde, int mesHasta, int anioHasta);

} // namespace krv3
