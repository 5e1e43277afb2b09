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

#include "core/common/Money.h"

#include <QDate>

namespace krv3 {

// What an amount, quantity or percentage field accepts.
struct ReglaNumero {
    int decimales = 4;      // most decimals that may be typed (at most 4, the stored precision)
    bool negativos = false; // a leading "-" is accepted
    bool conMaximo = false;
    Money maximo; // the largest value accepted when conMaximo (100 for a percentage)

    static ReglaNumero importe() { return {}; }
    static ReglaNumero importeConSigno() {
        ReglaNumero r;
        r.negativos = true;
        return r;
    }
    static ReglaNumero porcentaje() {
        ReglaNumero r;
        r.conMaximo = true;
        r.maximo = Money::fromUnits(100 * Money::Scale);
        return r;
    }
};

// A typed number as the field reads it. The program's format: blanks around it are ignored,
// one optional sign ("-" only where negatives are accepted), digits that may be grouped by
// thousands with "," (every group of exactly three digits), and an optional "." with at most
// the rule's decimals. Nothing else: no letters, no currency sign, no exponent. An empty text
// is valid and reads as zero (every amount, quantity and percentage column holds a number).
struct NumeroCapturado {
    bool valido = false;
    bool vacio = false;
    Money valor;   // exact, zero when empty
    QString error; // why it is refused, in the user's words
    double real() const { return valor.toDouble(); }
};
NumeroCapturado LeeNumeroCapturado(const QString& texto, const ReglaNumero& regla);

// Whether every character of the text may appear in a number of the rule (digits, ",", ".",
// blanks and the signs it accepts). A field refuses any key that would break this at once.
bool CaracteresDeNumero(const QString& texto, const ReglaNumero& regla);

// A typed date: day, month and year as dd/MM/yyyy (day and month may have one digit, the year
// has four). Blanks and the mask's "_" are not typing: a text without digits is an empty date.
// An impossible date (31/02/2026) is refused.
struct FechaCapturada {
    bool valido = false;
    bool vacio = false;
    QDate fecha; // invalid when empty
    QString error;
};
FechaCapturada LeeFechaCapturada(const QString& texto);

} // namespace krv3
