#pragma once

#include "apercu.h"
#include "info.h"
#include "octavue1.h"
#include "octavue22.h"

namespace octavue {

// The program's four windows, made in this order at start-up and living for the whole run:
// the main window, the viewer, the info window and the preview. Only the main window shows.
struct ApplicationWindows {
    ApplicationWindows();

    TForm1 Form1;
    TForm2 Form2{Form1, &Form1};
    TForm3 Form3{&Form1};
    TForm4 Form4{Form2};
};

} // namespace octavue
