#pragma once

#include "page_panes.h"
#include "text_device.h"

namespace octavue {

// The viewer's "Imprimer": prints the listing of the page on show to `output` in one job: the
// file's name, the heading, then each dump line numbered by its index in the listing, its
// codes and its characters side by side. The hyphens line is not printed. The listing is only
// read. Throws AppError when the output cannot be opened or reports an error.
void printPage(const TextList& Memo1, const TextList& Memo2, TextDevice& output);

} // namespace octavue
