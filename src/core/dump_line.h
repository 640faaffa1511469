#pragma once

#include "display_options.h"
#include "memory_stream.h"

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

// Builds a line from the next `count` bytes of `data`, advancing its position. Bytes that lie
// past the end are skipped, not padded.
DumpLine buildDumpLine(MemoryStream& data, int count, DisplayOptions options);

// Cuts the next `count` bytes into count / 16 full lines and one last line of count % 16
// bytes, which is empty when count is a multiple of 16.
std::vector<DumpLine> cutPage(MemoryStream& data, int count, DisplayOptions options);

} // namespace octavue
