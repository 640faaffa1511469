#pragma once

#include "page_listing.h"

namespace octavue {

// "Imprimer": prints the page on show on the run's printer, which the first print-out sets up.
class PrintCommand {
  public:
    // Throws AppError with the program's message when printing cannot begin.
    void start(const PageListing& listing);
};

} // namespace octavue
