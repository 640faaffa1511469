#pragma once

#include <string>
#include <string_view>

namespace octavue {

// The name shown for a path: what follows its last "/".
std::string_view shownFileName(std::string_view path);

// The extension: from the last "." that comes after the last "/", dot included; else empty.
std::string_view fileExtension(std::string_view path);

// A bitmap to preview: the extension is exactly ".bmp" or ".BMP" (".Bmp" is not).
bool isBitmapName(std::string_view path);

} // namespace octavue
