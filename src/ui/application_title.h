#pragma once

#include <QString>

namespace octavue {

// The application's title, shown on the taskbar and as the caption of every error box: the
// executable's file name without its folder and without everything from its first ".", its
// first character kept as it is and every later one in lower case.
QString applicationTitle(const QString& executablePath);

} // namespace octavue
