/*
 * Hands the main window its three companions and the viewer its preview.
 */
#include "application_windows.h"

namespace octavue {

ApplicationWindows::ApplicationWindows() {
    Form1.attach(Form2, Form3, Form4);
    Form2.setPreview(Form4);
}

} // namespace octavue
