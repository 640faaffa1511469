#pragma once

#include "display_options.h"
#include "memory_stream.h"
#include "page_panes.h"
#include "paging.h"

#include <string_view>

namespace octavue {

inline constexpr const char* CharPaneFont = "Terminal";
inline constexpr int FirstPagePoints = 11;
inline constexpr int LaterPagePoints = 10;
inline constexpr int LineSpacing = 13; // pixels between lines of the character pane
inline constexpr int FirstDumpLineY = 39;
inline constexpr const char* HeadingRule = "---------------";

// Sets the pane's font, fills it white and empties the hidden character list.
void prepareCharPane(PagePanes& panes, int points);

// Renders the first page after opening: `page.length` bytes from the stream's position,
// under `page.heading`. The caller has prepared the pane at 11 points and cleared Memo1.
void renderFirstPage(PagePanes& panes, std::string_view FileName, MemoryStream& FileData,
                     const FirstPage& page, DisplayOptions options);

// Renders `PageBytes` bytes from the stream's position, at 10 points, headed with the
// range shown; the stream is left just after the last byte shown.
void ShowPage(PagePanes& panes, std::string_view FileName, MemoryStream& FileData,
              std::int32_t PageBytes, DisplayOptions options);

} // namespace octavue
