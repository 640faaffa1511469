#pragma once

#include "qt_in_french.h"

namespace octavue {

// What start-up sets for the whole application before its windows are made: its title, its
// icon, the program's style (the focus always in sight) and French for what Qt writes. Lasts as
// long as the object; made once, after the application.
class ApplicationSetup {
  public:
    ApplicationSetup();

  private:
    QtInFrench french_;
};

} // namespace octavue
