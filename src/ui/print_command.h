#pragma once

#include "page_panes.h"

namespace octavue {

// "Imprimer": prints the listing of the page on show on the run's printer, which the first
// call sets up. Throws AppError with the program's message when printing cannot begin.
void printShownPage(const TextList& Memo1, const TextList& Memo2);

} // namespace octavue
