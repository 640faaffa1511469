/*
 * Takes paths apart as text, without touching the disk. The returned views point into the caller's
 * path, which must outlive them.
 */
#include "file_name.h"

namespace octavue {

std::string_view shownFileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view fileExtension(std::string_view path) {
    const std::string_view name = shownFileName(path);
    // Searching the name alone ignores dots in folders: "/a.b/c" has no extension.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

bool isBitmapName(std::string_view path) {
    const std::string_view extension = fileExtension(path);
    return extension == ".bmp" || extension == ".BMP";
}

} // namespace octavue
