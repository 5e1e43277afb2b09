#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace krv3 {

class UiPort;

// An append-only text log in the data folder: opened, written and closed on every call so
// that it is never held open, even when two programs share the folder.
class LogFile {
  public:
    enum class StampPosition { After, Before };

    LogFile(QString folder, QString fileName, QString failureMessage, StampPosition stamp, UiPort& ui);

    // Nothing is written while the switch is off (it is turned on after a successful login).
    // Lines kept by writeOrKeep() while it was off are written when it is turned on.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    QString path() const;
    // The machine clock; replaceable so tests can fix the stamp.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    void write(const QString& text, bool stamp = true);
    // For what happens before the log is turned on (during the login): written at once when
    // the log is on, otherwise kept, with the time it happened, until it is turned on.
    void writeOrKeep(const QString& text);
    QString stampFor(const QDateTime& when) const;

  private:
    QString folder_;
    QString fileName_;
    QString failureMessage_;
    StampPosition stamp_;
    UiPort& ui_;
    void append(const QString& line);

    bool enabled_ = false;
    std::function<QDateTime()> clock_;
    QStringList kept_; // lines already stamped, waiting for the log to be turned on
};

// "KRV3.Log": text + " - " + 05/Mar/2019 + " " + HH:mm.
class Rastreo : public LogFile {
  public:
    Rastreo(const QString& folder, UiPort& ui);
    void EscribeRastreo(const QString& text) { write(text, true); }
};

// "KRV3ImpExcel.Log": 05/Mar/2019 + " " + HH:mm + " - " + text, or the text alone.
class LogExcel : public LogFile {
  public:
    LogExcel(const QString& folder, UiPort& ui);
    void EscribeLogExcel(const QString& text, bool stamp) { write(text, stamp); }
};

} // namespace krv3
