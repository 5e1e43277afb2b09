#pragma once

#include "core/common/Money.h"
#include "core/reports/ReportDefinition.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The two small languages of a report definition, parsed once and evaluated per row. Neither
// reaches SQL or any scripting engine: they read the values of the band's row and nothing else.
//
// Visibility conditions (`visibleIf` of elements and bands):
//     Retencion <> 0
//     Moneda = 'USD' and Importe >= 1000.50
//     (Estatus = 'Cancelada' or Estatus = 'Pagada') and Saldo > 0
// COLUMN op VALUE with op one of = <> < <= > >=; VALUE is a number (compared exactly, as Money,
// with the column read as a number) or a text between single or double quotes (compared as
// text; a quote inside is written twice). `and` binds tighter than `or`; parentheses group. An
// empty (null) value reads as 0 or as the empty text. A column whose value is not a number,
// compared with a number, compares as text.
//
// Row arithmetic ({=...} in an Expression's template):
//     {=Cantidad*Costo}   {=(Importe - Descuento) * 1.16}   {=Importe / Cantidad}
// + - * / and parentheses over columns of the row and numbers, exact on Money: a product is
// rounded to four decimals and a quotient too, halves away from zero. A division by zero, a
// value that is not a number or a result out of range gives no value (printed empty).
namespace krv3 {

// Looks a column of the row up: false when the row has no such column.
using ReportRowLookup = std::function<bool(const QString& column, QVariant* value)>;

class ReportCondition {
  public:
    struct Node;
    // An empty text parses to the condition that always holds. On failure *error says what is
    // wrong and where, in Spanish.
    static bool parse(const QString& text, ReportCondition* out, QString* error);
    bool alwaysTrue() const { return !root_; }
    // Columns the row lacks read as empty; *missing (optional) gets their names.
    bool holds(const ReportRowLookup& row, QStringList* missing = nullptr) const;
    QStringList columns() const;

  private:
    std::shared_ptr<const Node> root_;
};

class ReportFormula {
  public:
    struct Node;
    static bool parse(const QString& text, ReportFormula* out, QString* error);
    std::optional<Money> value(const ReportRowLookup& row, QStringList* missing = nullptr) const;
    QStringList columns() const;

  private:
    std::shared_ptr<const Node> root_;
};

// Exact Money arithmetic: four decimals, halves away from zero; nullopt on a zero divisor or
// when the result does not fit.
std::optional<Money> multiplicaMoney(Money a, Money b);
std::optional<Money> divideMoney(Money a, Money b);

// The first condition or {=...} formula of the definition that does not parse, as a message
// naming the element or band it belongs to; empty when every one is valid. Files are refused
// with this message when loaded or saved.
QString erroresDeExpresiones(const ReportDefinition& report);

} // namespace krv3
