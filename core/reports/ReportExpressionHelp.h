#pragma once

#include <QString>

#include <vector>

// What an Expression's template and a "Visible si" condition may use, for the designer's help
// text and pickers. The layout engine understands exactly these.
namespace krv3 {

struct ReportHelpEntry {
    QString syntax;      // as written, e.g. "{sum:COLUMNA}"
    QString description; // one line, Spanish
};

// Tokens of an Expression's template.
std::vector<ReportHelpEntry> tokensDeExpresion();
// Operators of {=...} arithmetic.
std::vector<ReportHelpEntry> operadoresDeFormula();
// Operators and words of a visibility condition.
std::vector<ReportHelpEntry> operadoresDeCondicion();

} // namespace krv3
