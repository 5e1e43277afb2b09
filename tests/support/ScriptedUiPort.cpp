/*
 * Answers confirm and choose from queued scripts, logging each question asked, while clear resets
 * every recording and counter but keeps the queued answers.
 */
#include "tests/support/ScriptedUiPort.h"

namespace krv3 {

bool ScriptedUiPort::confirm(const QString& text, const QString&) {
    questions << text;
    if (confirmAnswers.empty()) return true;
    const bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}

int ScriptedUiPort::choose(const QString& title, const QStringList&) {
    questions << title;
    // With no scripted answer, -1 stands for cancel.
    if (chooseAnswers.empty()) return -1;
    const int a = chooseAnswers.front();
    chooseAnswers.pop_front();
    return a;
}

void ScriptedUiPort::clear() {
    messages.clear();
    errors.clear();
    questions.clear();
    saveQuestions.clear();
    errorCaptions.clear();
    beeps = waits = waitedMs = 0;
}

} // namespace krv3
