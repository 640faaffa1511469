#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace octavue {

// The character pane shows bytes as the DOS screen font did: code page 437, where 1 to 31
// and 127 have visible glyphs (☺ ♥ ♪ …). Byte 0 maps to U+0000.
char16_t cp437ToUnicode(std::uint8_t byte);

// Printed character texts use the Western Windows code page: E9 prints as é.
char16_t cp1252ToUnicode(std::uint8_t byte);
std::string cp1252ToUtf8(std::string_view bytes);

} // namespace octavue
