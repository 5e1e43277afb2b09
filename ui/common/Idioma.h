#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

namespace krv3 {

// The program speaks Spanish, Qt's own texts included: the buttons of message boxes and
// dialogs, the calendar's month and day names, the edit menus. While it lives, Qt's Spanish
// translations are installed and Spanish (Mexico) is the default locale; both are undone when
// it ends.
class IdiomaEspanol {
  public:
    IdiomaEspanol();
    ~IdiomaEspanol();
    IdiomaEspanol(const IdiomaEspanol&) = delete;
    IdiomaEspanol& operator=(const IdiomaEspanol&) = delete;

    // False when Qt's Spanish translation file is not installed (the Debian package
    // qt6-translations-l10n): Qt's own texts then stay in English.
    bool traduccionCargada() const { return cargada_; }

  private:
    QLocale previo_;
    std::unique_ptr<QTranslator> traductor_;
    bool cargada_ = false;
};

} // namespace krv3
