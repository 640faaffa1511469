#pragma once

#include <cstddef>
#include <string_view>

namespace octavue {

// The length of the well-formed UTF-8 sequence that starts `text` (not empty), or 0 when there
// is none: the one rule by which the program reads its texts as characters.
std::size_t utf8SequenceLength(std::string_view text);

} // namespace octavue
