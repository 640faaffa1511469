#pragma once

#include "display_options.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace octavue {

inline constexpr int LineBytes = 16;

// What the viewer shows for up to 16 bytes: the codes for the text pane, the characters
// (raw byte values, two columns each) for the character pane.
struct DumpLine {
    std::string codeText;
    std::string charText;

    bool operator==(const DumpLine&) const = default;
};

// Builds a line from `bytes` (at most 16).
DumpLine buildDumpLine(std::span<const std::uint8_t> bytes, DisplayOptions options);

// Cuts the `count` bytes of `file` from `start` into count / 16 full lines and one last line
// of count % 16 bytes, which is empty when count is a multiple of 16. Bytes that lie past the
// end of the file are skipped, not padded: the lines they fall in are shorter.
std::vector<DumpLine> cutPage(std::span<const std::uint8_t> file, std::int32_t start, int count,
                              DisplayOptions options);

} // namespace octavue
