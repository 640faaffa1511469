#pragma once

#include "apercu.h"
#include "info.h"
#include "octavue1.h"
#include "octavue22.h"

namespace octavue {

// The program's four windows, made at start-up and living for the whole run: the main window,
// which makes the viewer, the info window and the preview after itself. Only the main window
// shows.
struct ApplicationWindows {
    TForm1 Form1;
    TForm2& Form2 = Form1.viewer();
    TForm3& Form3 = Form1.info();
    TForm4& Form4 = Form1.preview();
};

} // namespace octavue
