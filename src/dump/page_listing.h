#pragma once

#include "display_options.h"
#include "dump_line.h"
#include "paging.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace octavue {

inline constexpr int FirstPagePoints = 11;
inline constexpr int LaterPagePoints = 10;
inline constexpr const char* HeadingRule = "---------------";
inline constexpr int FirstDumpLine = 3; // lines 0 to 2: the name, the heading, the hyphens

// The page on show as the viewer holds it: the file's name, the heading and the dump lines,
// with the size of the character pane's font. Line i of the text pane (Memo1) is codeLine(i);
// line i of the character list (Memo2), which is what the character pane shows, is charLine(i).
struct PageListing {
    std::string name;
    std::string heading;
    std::vector<DumpLine> dumpLines;
    int points = FirstPagePoints;

    int lineCount() const { return FirstDumpLine + int(dumpLines.size()); }
    std::string_view codeLine(int index) const;
    std::string_view charLine(int index) const;

    bool operator==(const PageListing&) const = default;
};

// The first page of the file `FileData` at `FileName`, as opening shows it.
PageListing firstPageListing(std::string_view FileName, std::span<const std::uint8_t> FileData,
                             DisplayOptions options);

// The page that a move set up (ShowPage): `state.PageBytes` bytes from `state.start`, headed
// with the range they cover.
PageListing laterPageListing(std::string_view FileName, std::span<const std::uint8_t> FileData,
                             const PageState& state, DisplayOptions options);

} // namespace octavue
