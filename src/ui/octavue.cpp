// octavue: a byte viewer. Start-up makes the four windows and runs the event loop until the
// main window closes. The command line is not read.
#include "application_title.h"
#include "application_windows.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(
        octavue::applicationTitle(QCoreApplication::applicationFilePath()));

    octavue::ApplicationWindows windows;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/octavue.svg")));
    windows.Form1.show();
    return application.exec();
}
