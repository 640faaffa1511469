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

// The bytes of the name `bytes` once its shown form (readableName) has been edited into
// `edited` (UTF-8): what the edit left alone at the start and at the end keeps the name's own
// bytes, even those shown as U+FFFD; only what was typed in between is UTF-8.
std::string editedName(std::string_view bytes, std::string_view edited);

// The extension: from the last "." that comes after the last "/", dot included; else empty.
std::string_view fileExtension(std::string_view path);

// A bitmap to preview: the extension is exactly ".bmp" or ".BMP" (".Bmp" is not).
bool isBitmapName(std::string_view path);

} // namespace octavue
