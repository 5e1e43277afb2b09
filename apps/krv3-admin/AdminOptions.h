#pragma once

#include "core/data/ConnectionSettings.h"

#include <QHash>

#include <QStringList>

namespace krv3 {

// Exit codes of krv3-admin, documented in its usage text.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitNoDatabase = 3, ExitSchemaState = 4 };

// The connection options every command shares, and what is left for the command itself.
struct AdminOptions {
    ConnectionSettings settings;
    QString user;        // --user: whose access positions a document command acts with
    QStringList command; // command words and their own options, in order
    QString error;       // a usage error, when not empty
    int errorCode = ExitUsage;

    static AdminOptions parse(const QStringList& arguments, const QString& programFolder);
};

// "--name VALUE" style options of a command; flags are options without a value.
class CommandArgs {
  public:
    CommandArgs(const QStringList& words, const QStringList& valueOptions, const QStringList& flags);
    QString value(const QString& option) const { return values_.value(option); }
    bool has(const QString& option) const { return values_.contains(option) || flags_.contains(option); }
    const QStringList& positional() const { return positional_; }
    const QString& error() const { return error_; }

  private:
    QHash<QString, QString> values_;
    QStringList flags_;
    QStringList positional_;
    QString error_;
};

QString usageText();

} // namespace krv3
