#pragma once

#include <QTranslator>

namespace octavue {

// The program speaks French, and so does Qt where it writes for the program: the default
// locale is French, so that the sizes, dates and type names that Qt takes from it are French,
// and Qt's own texts (the file dialog's, the error box's button) come from its French
// translations when they are installed. Lasts as long as the object.
class QtInFrench {
  public:
    QtInFrench();
    ~QtInFrench();

    QtInFrench(const QtInFrench&) = delete;
    QtInFrench& operator=(const QtInFrench&) = delete;

  private:
    QTranslator qtTexts_;
    bool installed_ = false;
};

} // namespace octavue
