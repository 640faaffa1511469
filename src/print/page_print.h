#pragma once

#include "page_listing.h"
#include "text_device.h"

namespace octavue {

// The viewer's "Imprimer": prints the page on show to `output` in one job: the file's name,
// the heading, then each dump line numbered by its index in the listing, its codes and its
// characters side by side. The hyphens line is not printed. Throws AppError when the output
// cannot be opened or reports an error.
void printPage(const PageListing& listing, TextDevice& output);

} // namespace octavue
