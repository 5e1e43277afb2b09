/*
 * Implements both report languages. One tokenizer feeds two recursive-descent parsers, which build
 * immutable trees of Node shared through shared_ptr. Each row is then evaluated by walking the
 * tree against a ReportRowLookup. A condition yields a bool and reads a missing column as null. A
 * formula yields an optional Money, and any failure along the way makes the whole result nullopt.
 * Products and quotients go through a 128-bit intermediate and roundedQuotient.
 * erroresDeExpresiones parses every condition and formula of a definition and returns the first
 * error.
 */
#include "core/reports/ReportExpression.h"

#include <QRegularExpression>

#include <vector>

namespace krv3 {

namespace {

struct Token {
    enum Kind { End, Name, Number, Text, Op, Open, Close } kind = End;
    QString text;
    Money number;
    int pos = 0; // 1-based column in the source text, for messages
};

// Splits the text into tokens; false with *error on a character no token starts with.
bool tokenize(const QString& s, std::vector<Token>* out, QString* error) {
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        // Names start with a letter or an underscore and continue with letters, digits or
        // underscores, so "Importe_2" is a single Name.
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
            t.kind = Token::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            // The scan takes any run of digits and dots. "1.2.3" is then refused by the dot count
            // on the next check, whatever Money::parse says about it.
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            t.kind = Token::Number;
            t.text = s.mid(i, j - i);
            if (!Money::parse(t.text, &t.number) || t.text.count(QLatin1Char('.')) > 1) {
                *error = QStringLiteral("número no válido \"%1\" en la posición %2").arg(t.text).arg(t.pos);
                return false;
            }
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            QString text;
            bool closed = false;
            while (j < n) {
                // Only the quote character that opened the text can close it, so "it's" keeps its
                // apostrophe. A doubled quote is one literal quote: 'O''Brien' gives O'Brien.
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s.at(j++);
            }
            if (!closed) {
                *error = QStringLiteral("falta cerrar el texto que empieza en la posición %1").arg(t.pos);
                return false;
            }
            t.kind = Token::Text;
            t.text = text;
            i = j;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            t.kind = c == QLatin1Char('(') ? Token::Open : Token::Close;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.kind = Token::Op;
            t.text = c;
            ++i;
            // The operators "<=", ">=" and "<>" are read as one token. ">" followed by "<" stays a
            // lone ">", and the "<" becomes a token of its own.
            if (i < n && (s.at(i) == QLatin1Char('=') || (c == QLatin1Char('<') && s.at(i) == QLatin1Char('>'))))
                t.text += s.at(i++);
        } else if (QStringLiteral("=+-*/").contains(c)) {
            t.kind = Token::Op;
            t.text = c;
            ++i;
        } else {
            *error = QStringLiteral("carácter no permitido \"%1\" en la posición %2").arg(c).arg(t.pos);
            return false;
        }
        out->push_back(t);
    }
    // An End token is always appended, so peek() at the end of the input finds End and never
    // indexes past the vector.
    Token end;
    end.pos = n + 1;
    out->push_back(end);
    return true;
}

// Text tokens are quoted with single quotes, so a message shows the text as it was written. End
// carries no position.
QString describe(const Token& t) {
    switch (t.kind) {
    case Token::End:
        return QStringLiteral("el final");
    case Token::Text:
        return QStringLiteral("'%1' en la posición %2").arg(t.text).arg(t.pos);
    default:
        return QStringLiteral("\"%1\" en la posición %2").arg(t.text).arg(t.pos);
    }
}

// Matching is case-insensitive, so AND, And and and are all keywords. A column named "and" or "or"
// therefore cannot be compared.
bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A value read as a number: null as zero, numbers as they are, text when it parses.
std::optional<Money> numberOf(const QVariant& v) {
    if (v.isNull()) return Money();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return Money::fromVariant(v);
    default:
        break;
    }
    // A Money carried in a QVariant is taken as it is.
    if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>();
    const QString text = v.toString().trimmed();
    // Text that is empty or only whitespace counts as zero, like null.
    if (text.isEmpty()) return Money();
    Money m;
    // Non-numeric text such as 'USD' gives nullopt. Conditions then compare it as text, and
    // formulas give no value.
    if (!Money::parse(text, &m)) return std::nullopt;
    return m;
}

// Divides the magnitudes, rounds up when twice the remainder reaches the divisor, then restores
// the sign. For example, num -7 and den 2 give q 3 and remainder 1; 1*2 >= 2 makes q 4, so the
// result is -4.
std::int64_t roundedQuotient(__int128 num, __int128 den, bool* ok) {
    // Halves away from zero.
    const bool negative = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    __int128 q = num / den;
    if ((num % den) * 2 >= den) ++q;
    if (negative) q = -q;
    *ok = q <= __int128(INT64_MAX) && q >= __int128(INT64_MIN);
    return std::int64_t(q);
}

} // namespace

std::optional<Money> multiplicaMoney(Money a, Money b) {
    bool ok = false;
    // Multiplying the units multiplies the scale twice, so dividing by Money::Scale brings the
    // product back to units. The 128-bit product cannot overflow before that division.
    const std::int64_t u = roundedQuotient(__int128(a.units()) * b.units(), Money::Scale, &ok);
    if (!ok) return std::nullopt;
    return Money::fromUnits(u);
}

std::optional<Money> divideMoney(Money a, Money b) {
    if (b.isZero()) return std::nullopt;
    bool ok = false;
    // The dividend is scaled up by Money::Scale before dividing, so the quotient is already in
    // units. For example, 10 / 4 gives 2.5.
    const std::int64_t u = roundedQuotient(__int128(a.units()) * Money::Scale, b.units(), &ok);
    if (!ok) return std::nullopt;
    return Money::fromUnits(u);
}

// ---- conditions

struct ReportCondition::Node {
    // And and Or use left and right. Compare uses column and op, plus number when numeric is true,
    // otherwise text.
    enum Kind { And, Or, Compare } kind = Compare;
    std::shared_ptr<const Node> left, right; // And, Or
    QString column;                          // Compare
    QString op;
    bool numeric = false;
    Money number;
    QString text;
};

namespace {

using CNode = ReportCondition::Node;

// The grammar is: orExpr := andExpr {or andExpr}; andExpr := primary {and primary}; primary := (
// orExpr ) | Name op value. t is a reference, so the token vector must outlive the parser.
struct ConditionParser {
    const std::vector<Token>& t;
    size_t i = 0;
    QString error;

    const Token& peek() const { return t[i]; }
    // Only the first error is kept. Failures met later, while the recursion unwinds, do not
    // overwrite the message that points at the real cause.
    bool fail(const QString& e) {
        if (error.isEmpty()) error = e;
        return false;
    }

    std::shared_ptr<const CNode> orExpr() {
        auto left = andExpr();
        // The loop folds left, so "a or b or c" builds Or(Or(a, b), c). The same holds for and
        // below.
        while (left && isWord(peek(), "or")) {
            ++i;
            auto right = andExpr();
            if (!right) return nullptr;
            auto n = std::make_shared<CNode>();
            n->kind = CNode::Or;
            n->left = left;
            n->right = right;
            left = n;
        }
        return left;
    }
    std::shared_ptr<const CNode> andExpr() {
        auto left = primary();
        while (left && isWord(peek(), "and")) {
            ++i;
            auto right = primary();
            if (!right) return nullptr;
            auto n = std::make_shared<CNode>();
            n->kind = CNode::And;
            n->left = left;
            n->right = right;
            left = n;
        }
        return left;
    }
    std::shared_ptr<const CNode> primary() {
        if (peek().kind == Token::Open) {
            ++i;
            auto inner = orExpr();
            if (!inner) return nullptr;
            if (peek().kind != Token::Close) {
                fail(QStringLiteral("falta cerrar el paréntesis: se encontró %1").arg(describe(peek())));
                return nullptr;
            }
            ++i;
            return inner;
        }
        // The keywords cannot start a comparison. A clause such as "and X = 1" fails here with the
        // keyword named in the message.
        if (peek().kind != Token::Name || isWord(peek(), "and") || isWord(peek(), "or")) {
            fail(QStringLiteral("se esperaba el nombre de una columna y se encontró %1").arg(describe(peek())));
            return nullptr;
        }
        auto n = std::make_shared<CNode>();
        n->column = t[i++].text;
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};
        // "+", "-", "*" and "/" are Op tokens too, so this list is what restricts a comparison to
        // the six comparison operators.
        if (peek().kind != Token::Op || !ops.contains(peek().text)) {
            fail(QStringLiteral("se esperaba un operador (= <> < <= > >=) después de %1 y se encontró %2")
                     .arg(n->column, describe(peek())));
            return nullptr;
        }
        n->op = t[i++].text;
        bool negative = false;
        // A minus immediately before a number is folded into it: "Saldo > -5" compares with -5.
        // Reading t[i + 1] is within bounds because the current token is an Op, not End.
        if (peek().kind == Token::Op && peek().text == QLatin1String("-") && t[i + 1].kind == Token::Number) {
            negative = true;
            ++i;
        }
        if (peek().kind == Token::Number) {
            n->numeric = true;
            n->number = negative ? -peek().number : peek().number;
        } else if (peek().kind == Token::Text) {
            n->text = peek().text;
        } else {
            fail(QStringLiteral("se esperaba un número o un texto entre comillas después de %1 %2 y se encontró %3")
                     .arg(n->column, n->op, describe(peek())));
            return nullptr;
        }
        // This consumes the value token, whether it was a number or a text.
        ++i;
        return n;
    }
};

// Any op not matched above falls through to >=. The parser only ever stores one of the six
// operators.
template <typename T> bool compares(const T& a, const QString& op, const T& b) {
    if (op == QLatin1String("=")) return a == b;
    if (op == QLatin1String("<>")) return !(a == b);
    if (op == QLatin1String("<")) return a < b;
    if (op == QLatin1String("<=")) return a <= b;
    if (op == QLatin1String(">")) return a > b;
    return a >= b;
}

// And and Or short-circuit through C++ && and ||. A column in a branch that is skipped is neither
// looked up nor reported as missing.
bool evaluate(const CNode& n, const ReportRowLookup& row, QStringList* missing) {
    switch (n.kind) {
    case CNode::And:
        return evaluate(*n.left, row, missing) && evaluate(*n.right, row, missing);
    case CNode::Or:
        return evaluate(*n.left, row, missing) || evaluate(*n.right, row, missing);
    case CNode::Compare:
        break;
    }
    QVariant v;
    // A missing column is listed once and then evaluated as null, so the comparison still runs.
    if (!row(n.column, &v)) {
        if (missing && !missing->contains(n.column)) *missing << n.column;
        v = QVariant();
    }
    if (n.numeric) {
        // A value that reads as a number, null included, is compared exactly as Money.
        if (const std::optional<Money> m = numberOf(v)) return compares(*m, n.op, n.number);
        // Otherwise the number's toString(4) text is trimmed of trailing zeros and a bare dot, so
        // "12.5000" becomes "12.5" and "100.0000" becomes "100". Ordering operators then compare
        // the strings lexically.
        static const QRegularExpression zeros(QStringLiteral("\\.?0+$"));
        return compares(v.toString(), n.op, n.number.toString(4).remove(zeros));
    }
    // Text comparison is case-sensitive and lexical, and a null value compares as the empty text.
    return compares(v.isNull() ? QString() : v.toString(), n.op, n.text);
}

// Walks depth-first from left to right. Duplicates are skipped without regard to case, and the
// first spelling met is the one kept.
void columnsOf(const CNode& n, QStringList* out) {
    if (n.kind != CNode::Compare) {
        columnsOf(*n.left, out);
        columnsOf(*n.right, out);
    } else if (!out->contains(n.column, Qt::CaseInsensitive)) {
        *out << n.column;
    }
}

} // namespace

// Text that is empty or only whitespace yields a null root, which always holds. On failure *out is
// left unchanged, and error may be null.
bool ReportCondition::parse(const QString& text, ReportCondition* out, QString* error) {
    QString e;
    ReportCondition c;
    if (!text.trimmed().isEmpty()) {
        std::vector<Token> tokens;
        if (!tokenize(text, &tokens, &e)) {
            if (error) *error = e;
            return false;
        }
        ConditionParser p{tokens, 0, {}};
        auto root = p.orExpr();
        // After a complete expression any leftover token is an error. "A = 1 B = 2" fails at B,
        // with a hint to join the conditions with and or or.
        if (root && p.peek().kind != Token::End)
            p.fail(QStringLiteral("sobra %1 (use and / or para unir condiciones)").arg(describe(p.peek())));
        if (!p.error.isEmpty()) {
            if (error) *error = p.error;
            return false;
        }
        c.root_ = root;
    }
    *out = c;
    return true;
}

bool ReportCondition::holds(const ReportRowLookup& row, QStringList* missing) const {
    // A null root means the condition always holds, so no lookup is made.
    return !root_ || evaluate(*root_, row, missing);
}

QStringList ReportCondition::columns() const {
    QStringList out;
    if (root_) columnsOf(*root_, &out);
    return out;
}

// ---- arithmetic

struct ReportFormula::Node {
    // Negate uses only left. The binary kinds use left and right, Number uses number, and Column
    // uses column.
    enum Kind { Number, Column, Negate, Add, Subtract, Multiply, Divide } kind = Number;
    Money number;
    QString column;
    std::shared_ptr<const Node> left, right;
};

namespace {

using FNode = ReportFormula::Node;

// The grammar is: expr := term {+|- term}; term := factor {*|/ factor}; factor := -factor | ( expr
// ) | Number | Name. Unary minus binds tighter than *, so "-a*b" is (-a)*b.
struct FormulaParser {
    const std::vector<Token>& t;
    size_t i = 0;
    QString error;

    const Token& peek() const { return t[i]; }
    std::shared_ptr<const FNode> fail(const QString& e) {
        if (error.isEmpty()) error = e;
        return nullptr;
    }
    static std::shared_ptr<const FNode> binary(FNode::Kind k, std::shared_ptr<const FNode> l,
                                               std::shared_ptr<const FNode> r) {
        auto n = std::make_shared<FNode>();
        n->kind = k;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    std::shared_ptr<const FNode> expr() {
        auto left = term();
        // The loop folds left, so "a - b - c" is (a - b) - c.
        while (left && peek().kind == Token::Op && (peek().text == QLatin1String("+") || peek().text == QLatin1String("-"))) {
            const FNode::Kind k = t[i++].text == QLatin1String("+") ? FNode::Add : FNode::Subtract;
            auto right = term();
            if (!right) return nullptr;
            left = binary(k, left, right);
        }
        return left;
    }
    std::shared_ptr<const FNode> term() {
        auto left = factor();
        while (left && peek().kind == Token::Op && (peek().text == QLatin1String("*") || peek().text == QLatin1String("/"))) {
            const FNode::Kind k = t[i++].text == QLatin1String("*") ? FNode::Multiply : FNode::Divide;
            auto right = factor();
            if (!right) return nullptr;
            left = binary(k, left, right);
        }
        return left;
    }
    std::shared_ptr<const FNode> factor() {
        const Token& tk = peek();
        // Minus signs nest, so "--5" builds two Negate nodes and evaluates to 5.
        if (tk.kind == Token::Op && tk.text == QLatin1String("-")) {
            ++i;
            auto inner = factor();
            if (!inner) return nullptr;
            return binary(FNode::Negate, inner, nullptr);
        }
        if (tk.kind == Token::Open) {
            ++i;
            auto inner = expr();
            if (!inner) return nullptr;
            if (peek().kind != Token::Close)
                return fail(QStringLiteral("falta cerrar el paréntesis: se encontró %1").arg(describe(peek())));
            ++i;
            return inner;
        }
        auto n = std::make_shared<FNode>();
        if (tk.kind == Token::Number) {
            n->kind = FNode::Number;
            n->number = tk.number;
        } else if (tk.kind == Token::Name) {
            n->kind = FNode::Column;
            n->column = tk.text;
        } else {
            return fail(QStringLiteral("se esperaba una columna, un número o \"(\" y se encontró %1").arg(describe(tk)));
        }
        ++i;
        return n;
    }
};

// nullopt propagates upward from a missing column, a non-numeric value, a zero divisor or a
// product or quotient that does not fit.
std::optional<Money> evaluate(const FNode& n, const ReportRowLookup& row, QStringList* missing) {
    switch (n.kind) {
    case FNode::Number:
        return n.number;
    case FNode::Column: {
        QVariant v;
        // Unlike in conditions, a missing column does not read as empty: it leaves the whole
        // formula without a value.
        if (!row(n.column, &v)) {
            if (missing && !missing->contains(n.column)) *missing << n.column;
            return std::nullopt;
        }
        return numberOf(v);
    }
    case FNode::Negate: {
        const auto a = evaluate(*n.left, row, missing);
        if (!a) return std::nullopt;
        return -*a;
    }
    default:
        break;
    }
    // Both sides are evaluated before either is checked, so *missing collects missing columns from
    // both operands.
    const auto a = evaluate(*n.left, row, missing);
    const auto b = evaluate(*n.right, row, missing);
    if (!a || !b) return std::nullopt;
    switch (n.kind) {
    case FNode::Add:
        return *a + *b;
    case FNode::Subtract:
        return *a - *b;
    case FNode::Multiply:
        return multiplicaMoney(*a, *b);
    default:
        // The default case is Divide, the only binary kind left.
        return divideMoney(*a, *b);
    }
}

// A Negate has only left, so each child is null-checked.
void columnsOf(const FNode& n, QStringList* out) {
    if (n.kind == FNode::Column) {
        if (!out->contains(n.column, Qt::CaseInsensitive)) *out << n.column;
        return;
    }
    if (n.left) columnsOf(*n.left, out);
    if (n.right) columnsOf(*n.right, out);
}

} // namespace

// Empty text is not special here. The tokens are just End, so factor fails with "se esperaba una
// columna, un número o \"(\" y se encontró el final". *out changes only on success.
bool ReportFormula::parse(const QString& text, ReportFormula* out, QString* error) {
    std::vector<Token> tokens;
    QString e;
    if (!tokenize(text, &tokens, &e)) {
        if (error) *error = e;
        return false;
    }
    FormulaParser p{tokens, 0, {}};
    auto root = p.expr();
    if (root && p.peek().kind != Token::End) p.fail(QStringLiteral("sobra %1").arg(describe(p.peek())));
    if (!p.error.isEmpty()) {
        if (error) *error = p.error;
        return false;
    }
    out->root_ = root;
    return true;
}

std::optional<Money> ReportFormula::value(const ReportRowLookup& row, QStringList* missing) const {
    // A default-constructed ReportFormula has a null root and so never has a value.
    if (!root_) return std::nullopt;
    return evaluate(*root_, row, missing);
}

QStringList ReportFormula::columns() const {
    QStringList out;
    if (root_) columnsOf(*root_, &out);
    return out;
}

// ---- checking a definition

namespace {

// The name is taken by indexing with int(b.kind), so the table must stay in the order of
// ReportBandKind. Group bands get a 1-based number: group 0 is named "encabezado de grupo 1".
QString bandName(const ReportBand& b) {
    static const char* const names[] = {"título",          "encabezado de página", "pie de página",
                                        "encabezado de grupo", "pie de grupo",     "detalle",
                                        "subdetalle",      "resumen"};
    QString name = QString::fromUtf8(names[int(b.kind)]);
    if (b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter)
        name += QStringLiteral(" %1").arg(b.group + 1);
    return name;
}

} // namespace

// Goes through the bands in order. For each band it checks the band's condition, then each
// element's condition, and then that element's formulas. It returns at the first failure.
QString erroresDeExpresiones(const ReportDefinition& report) {
    // A formula ends at the first "}", so a formula cannot contain one.
    static const QRegularExpression formula(QStringLiteral("\\{=([^}]*)\\}"));
    for (const ReportBand& b : report.bands) {
        QString error;
        ReportCondition c;
        if (!ReportCondition::parse(b.visibleIf, &c, &error))
            return QStringLiteral("La condición \"Visible si\" de la banda %1 no es válida: %2")
                .arg(bandName(b), error);
        for (const ReportElement& e : b.elements) {
            // An unnamed element is named by its band, so the message still points somewhere.
            const QString name = e.name.isEmpty() ? QStringLiteral("(sin nombre) de la banda ") + bandName(b) : e.name;
            if (!ReportCondition::parse(e.visibleIf, &c, &error))
                return QStringLiteral("La condición \"Visible si\" del elemento %1 no es válida: %2").arg(name, error);
            // Only Expression elements have their {=...} formulas checked.
            if (e.kind != ReportElementKind::Expression) continue;
            auto it = formula.globalMatch(e.text);
            while (it.hasNext()) {
                const QString f = it.next().captured(1);
                ReportFormula rf;
                if (!ReportFormula::parse(f, &rf, &error))
                    return QStringLiteral("La fórmula {=%1} del elemento %2 no es válida: %3").arg(f, name, error);
            }
        }
    }
    // The empty QString signals that every expression parsed.
    return {};
}

} // namespace krv3
