#pragma once

#include <string>
#include <string_view>

namespace octavue {

// The name shown for a path: what follows its last "/".
std::string_view shownFileName(std::string_view path);

// A name or path as the program shows it, wherever it shows one: its bytes read as UTF-8, each
// byte that is not part of a well-formed UTF-8 sequence shown as U+FFFD. A file name on Linux
// is any string of bytes, and this keeps such a name readable and the same everywhere.
std::string readableName(std::string_view bytes);

// The extension: from the last "." that comes after the last "/", dot included; else empty.
std::string_view fileExtension(std::string_view path);

// A bitmap to preview: the extension is exactly ".bmp" or ".BMP" (".Bmp" is not).
bool isBitmapName(std::string_view path);

} // namespace octavue
