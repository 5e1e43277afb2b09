#pragma once

#include <QLocale>

namespace krv3 {

// The language of the month and day names the date dialogs show, whatever the desktop's
// own language: the program speaks Spanish. Set on each widget, never process-wide.
inline QLocale dialogLocale() {
    return QLocale(QLocale::Spanish, QLocale::Mexico);
}

} // namespace krv3
