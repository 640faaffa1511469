#pragma once

#include "page_listing.h"
#include "page_panes.h"

namespace octavue {

inline constexpr int LineSpacing = 13; // pixels between lines of the character pane

// Readies the panes for a page: the character pane's font set to `points`, filled white; the
// text pane emptied.
void clearPanes(PagePanes& panes, int points);

// Shows `listing` on the panes, in place of what they held: the text pane gets its code
// lines, the character pane its character lines, 13 pixels apart.
void showListing(PagePanes& panes, const PageListing& listing);

} // namespace octavue
