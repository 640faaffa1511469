// octavue: a byte viewer. Start-up makes the four windows and runs the event loop until the
// main window closes. The command line is not read.
#include "application_title.h"
#include "application_windows.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(
        octavue::applicationTitle(QCoreApplication::applicationFilePath()));

    // The program speaks French, and so do the texts that Qt draws itself: the file dialog's.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    octavue::ApplicationWindows windows;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/octavue.svg")));
    windows.Form1.show();
    return application.exec();
}
