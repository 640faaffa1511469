#include "application_setup.h"

#include "application_title.h"
#include "focus_style.h"

#include <QApplication>

namespace octavue {

ApplicationSetup::ApplicationSetup() {
    QCoreApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    QApplication::setStyle(new FocusStyle); // the application owns it
}

} // namespace octavue
