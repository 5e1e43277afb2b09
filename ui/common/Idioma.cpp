/*
 * Switches the process to Spanish for the lifetime of the object. The constructor saves the
 * default locale, sets Spanish (Mexico) and installs Qt's translation when it loads; the
 * destructor undoes both.
 */
#include "ui/common/Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace krv3 {

IdiomaEspanol::IdiomaEspanol() : traductor_(std::make_unique<QTranslator>()) {
    previo_ = QLocale();
    const QLocale espanol(QLocale::Spanish, QLocale::Mexico);
    QLocale::setDefault(espanol);
    cargada_ = traductor_->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (cargada_) QCoreApplication::installTranslator(traductor_.get());
}

IdiomaEspanol::~IdiomaEspanol() {
    // A translator that was never installed is not removed.
    if (cargada_) QCoreApplication::removeTranslator(traductor_.get());
    QLocale::setDefault(previo_);
}

} // namespace krv3
