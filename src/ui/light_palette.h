#pragma once

#include <QPalette>

namespace octavue {

// The light palette the windows were drawn in, with every colour set: what Qt's own style
// shows when the desktop asks for nothing. Fixed here, since a desktop's theme hands its own
// colours to the style as well.
QPalette lightPalette();

} // namespace octavue
