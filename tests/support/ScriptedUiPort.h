#pragma once

#include "core/data/UiPort.h"
#include "tests/support/QtPrinters.h"

#include <QStringList>

#include <deque>

namespace krv3 {

// Records every message and answers every question from a script, so that a rule's
// refusal and its exact Spanish text can be asserted without a screen.
class ScriptedUiPort : public UiPort {
  public:
    QStringList messages; // message() and error() texts, in order
    QStringList errors;   // error() texts only
    QStringList questions;
    QStringList saveQuestions; // the questions asked through confirmGuardar(), also in questions
    QStringList errorCaptions; // captions of errorBox(), one per box
    int beeps = 0;
    int waits = 0;
    int waitedMs = 0;
    std::deque<bool> confirmAnswers; // empty: answer OK
    std::deque<int> chooseAnswers;   // empty: cancel

    void message(const QString& text) override { messages << text; }
    void error(const QString& text) override {
        messages << text;
        errors << text;
    }
    void errorBox(const QString& caption, const QString& text) override {
        errorCaptions << caption;
        error(text);
    }
    bool confirm(const QString& text, const QString& caption = QString()) override;
    bool confirmGuardar(const QString& text, const QString& caption = QString()) override {
        saveQuestions << text;
        return confirm(text, caption);
    }
    void beep() override { ++beeps; }
    int choose(const QString& title, const QStringList& options) override;
    void wait(int milliseconds) override {
        ++waits;
        waitedMs += milliseconds;
    }
    void clear();
};

} // namespace krv3
