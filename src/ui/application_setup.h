#pragma once

#include "qt_in_french.h"
#include "quit_on_signals.h"

namespace octavue {

// What start-up sets for the whole application before its windows are made: its title, its
// icon, the program's style (the focus always in sight), French for what Qt writes, and the
// end on SIGTERM, SIGINT and SIGHUP through the window thread. Lasts as long as the object; made
// once, after the application.
class ApplicationSetup {
  public:
    ApplicationSetup();

  private:
    QtInFrench french_;
    QuitOnSignals quitOnSignals_;
};

} // namespace octavue
