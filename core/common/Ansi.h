#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the single-byte code page in which stored passwords were enciphered.
namespace krv3 {

QByteArray toWindows1252(const QString& text);    // unmappable characters become '?'
QString fromWindows1252(const QByteArray& bytes); // undefined bytes map to U+FFFD

} // namespace krv3
