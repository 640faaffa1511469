// octavue: a byte viewer. Start-up makes the four windows and runs the event loop until the
// main window closes. The command line is not read.
#include "application_setup.h"
#include "application_windows.h"
#include "platform_plugin.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char* argv[]) {
    // The program takes no command line, and neither does Qt on its behalf: the application
    // is made from the program's name alone, so that -reverse, -style or -stylesheet change
    // nothing. The environment (QT_QPA_PLATFORM, DISPLAY, QT_SCALE_FACTOR...) still applies.
    static char fallbackName[] = "octavue";
    char* arguments[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int argumentCount = 1;
    octavue::choosePlatformPlugin();
    auto guard = std::make_optional<octavue::PlatformStartGuard>();
    QApplication application(argumentCount, arguments);
    guard.reset();
    const octavue::ApplicationSetup setup;

    octavue::ApplicationWindows windows;
    octavue::titleWhereTheProgramDrawsIt(windows.Form1);
    windows.Form1.show();
    const int status = application.exec();
    // A print job that the printing system is still slow to take is left to the process's end:
    // the windows and Qt are not taken down under the thread that hands it over.
    if (!windows.Form2.printingEnded()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
