#pragma once

#include "print_surface.h"

#include <memory>
#include <string>
#include <vector>

namespace octavue {

// The system's printer services failed; `code` is the errno they gave, 0 when none.
struct PrintSystemError {
    int code = 0;
};

// The system's printing services, as the printer object uses them. The questions may be asked
// on any thread, each on its own; surfaces are opened on the window thread.
class PrintSystem {
  public:
    virtual ~PrintSystem() = default;
    // The installed printers. Throws PrintSystemError.
    virtual std::vector<std::string> printerNames() = 0;
    // The system's default printer, empty when there is none. Throws PrintSystemError.
    virtual std::string defaultPrinterName() = 0;
    // Makes sure the services answer, so that a surface opened next does not wait on them.
    // Throws PrintSystemError.
    virtual void checkAnswering() = 0;
    // A surface on `printer` for a new job, or nullptr when it cannot be made.
    virtual std::unique_ptr<PrintSurface> openSurface(const std::string& printer) = 0;
};

} // namespace octavue
