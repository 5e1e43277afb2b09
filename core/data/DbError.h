#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace krv3 {

// A failed database operation, classified so record rules can react to the kinds they handle.
class DbError : public std::runtime_error {
  public:
    enum class Kind {
        KeyViolation,  // duplicate key: rules may renumber and retry
        RecordChanged, // an all-columns update or delete touched no row
        Connection,    // could not reach or open the database
        Other
    };

    DbError(Kind kind, const QString& text, const QString& statement = QString())
        : std::runtime_error(text.toStdString()), kind_(kind), text_(text), statement_(statement) {}

    Kind kind() const { return kind_; }
    // The text shown to the user after the operation's own message.
    QString text() const { return text_; }
    QString statement() const { return statement_; }

  private:
    Kind kind_;
    QString text_;
    QString statement_;
};

// Thrown by a rule to stop an operation after it has told the user why (a silent abort).
// A refusal about one column (a required field left empty) names it, so the window can put
// the cursor there.
class Abort : public std::exception {
  public:
    Abort() = default;
    explicit Abort(const QString& campo) : campo_(campo) {}
    const char* what() const noexcept override { return "operation aborted"; }
    const QString& campo() const { return campo_; }

  private:
    QString campo_;
};

} // namespace krv3
