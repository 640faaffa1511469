/*
 * Names the application after its executable, then sets style and icon; resources are loaded
 * before the icon because its path points into them.
 */
#include "application_setup.h"

#include "application_title.h"
#include "focus_style.h"
#include "resources.h"

#include <QApplication>
#include <QIcon>

namespace octavue {

ApplicationSetup::ApplicationSetup() {
    QCoreApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    QApplication::setStyle(new FocusStyle); // the application owns it
    loadResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/octavue.svg")));
}

} // namespace octavue
