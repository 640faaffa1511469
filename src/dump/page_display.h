#pragma once

#include "page_listing.h"
#include "page_panes.h"

namespace octavue {

inline constexpr const char* CharPaneFont = "Terminal";
inline constexpr int LineSpacing = 13; // pixels between lines of the character pane
inline constexpr int FirstDumpLineY = 39;

// Readies the panes for a page: the character pane's font at `points`, filled white; the
// text pane emptied.
void clearPanes(PagePanes& panes, int points);

// Shows `listing` on the panes, in place of what they held: the text pane gets its code
// lines, the character pane its character lines, 13 pixels apart.
void showListing(PagePanes& panes, const PageListing& listing);

} // namespace octavue
