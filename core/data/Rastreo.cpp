/*
 * Appends text lines to one log file in a folder, opening it for each line. A line can be stamped
 * with the clock's date and time, placed after or before the text. While logging is off, write
 * drops lines, but writeOrKeep stamps and holds them until setEnabled(true) appends them. Rastreo
 * and LogExcel are the two fixed files, with different stamp positions.
 */
#include "core/data/Rastreo.h"

#include "core/common/Fechas.h"
#include "core/data/UiPort.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace krv3 {

LogFile::LogFile(QString folder, QString fileName, QString failureMessage, StampPosition stamp, UiPort& ui)
    : folder_(std::move(folder)), fileName_(std::move(fileName)), failureMessage_(std::move(failureMessage)),
      stamp_(stamp), ui_(ui), clock_([] { return QDateTime::currentDateTime(); }) {}

QString LogFile::path() const {
    return QDir(folder_).filePath(fileName_);
}

QString LogFile::stampFor(const QDateTime& when) const {
    return FechaTexto(true, when.date()) + QLatin1Char(' ') + when.time().toString(FormatosFecha().horaLarga);
}

void LogFile::setEnabled(bool on) {
    enabled_ = on;
    if (!on) return;
    // Held lines already carry their stamps, so they are appended as they are, in order, and the
    // held list is emptied.
    const QStringList kept = std::exchange(kept_, {});
    for (const QString& line : kept)
        append(line);
}

void LogFile::write(const QString& text, bool stamp) {
    if (!enabled_) return;
    QString line = text;
    // An empty text is written as a blank line, without a stamp.
    if (stamp && !text.isEmpty()) {
        const QString s = stampFor(clock_());
        line = stamp_ == StampPosition::After ? text + QStringLiteral(" - ") + s
                                              : s + QStringLiteral(" - ") + text;
    }
    append(line);
}

void LogFile::writeOrKeep(const QString& text) {
    if (enabled_) return write(text, true);
    // The stamp records when the line was held, not when it is later written.
    const QString s = stampFor(clock_());
    kept_ << (stamp_ == StampPosition::After ? text + QStringLiteral(" - ") + s : s + QStringLiteral(" - ") + text);
}

void LogFile::append(const QString& line) {
    QFile f(path());
    // Any failure to open, write or flush reports the fixed message and then the file's own error
    // text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text) ||
        f.write((line + QLatin1Char('\n')).toUtf8()) < 0 || !f.flush()) {
        ui_.error(failureMessage_);
        ui_.error(f.errorString());
    }
}

Rastreo::Rastreo(const QString& folder, UiPort& ui)
    : LogFile(folder, QStringLiteral("KRV3.Log"),
              QStringLiteral("Error al Escribir Archivo de Rastreo KRV3.Log"), StampPosition::After, ui) {}

LogExcel::LogExcel(const QString& folder, UiPort& ui)
    : LogFile(folder, QStringLiteral("KRV3ImpExcel.Log"),
              QStringLiteral("Error al Escribir Archivo de LOG KRV3ImpExcel.Log"), StampPosition::Before,
              ui) {}

} // namespace krv3
