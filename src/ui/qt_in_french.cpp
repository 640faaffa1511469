/*
 * Sets Qt's default locale, then loads and installs its French translations; when none can be
 * loaded, no translator is installed and the destructor removes nothing.
 */
#include "qt_in_french.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace octavue {

QtInFrench::QtInFrench() {
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    if (qtTexts_.load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installed_ = QCoreApplication::installTranslator(&qtTexts_);
}

QtInFrench::~QtInFrench() {
    if (installed_) QCoreApplication::removeTranslator(&qtTexts_);
}

} // namespace octavue
