/*
 * Works on the bytes of paths alone and never asks the file system, so ".." drops the part before
 * it even where that part is a link. cleanPath gives the form that parentFolder and pathInFolder
 * build on, and foldersDownTo climbs by parentFolder. entryPath joins without cleaning.
 */
#include "folder_path.h"

#include <algorithm>
#include <vector>

namespace octavue {

std::string cleanPath(std::string_view path) {
    std::vector<std::string_view> parts;
    const bool absolute = path.starts_with('/');
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        // A ".." with nothing to take back stays in a relative path and is dropped at the root:
        // "a/../.." gives "..", "/../a" gives "/a".
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || !absolute)
            parts.push_back(part);
    }
    std::string clean = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) clean += '/';
        clean += parts[i];
    }
    return clean.empty() ? "." : clean;
}

std::string parentFolder(std::string_view path) {
    const std::string clean = cleanPath(path);
    const auto slash = clean.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : clean.substr(0, slash);
}

std::vector<std::string> foldersDownTo(std::string_view folder) {
    std::vector<std::string> chain;
    for (std::string above(folder); !above.empty();) {
        std::string next = parentFolder(above);
        chain.push_back(std::move(above));
        // Compared with chain.back(), as `above` has been moved from by now.
        if (next == chain.back()) break; // the top: "/", or "." for a relative path
        above = std::move(next);
    }
    std::ranges::reverse(chain);
    return chain;
}

std::string pathInFolder(std::string_view folder, std::string_view name, std::string_view home) {
    if (name == "~" || name.starts_with("~/")) {
        // "~/x" leaves "/x"; cleanPath then removes the doubled slash. "~x" is a plain name.
        name.remove_prefix(1);
        return cleanPath(std::string(home) + "/" + std::string(name));
    }
    if (name.starts_with('/')) return cleanPath(name);
    return cleanPath(std::string(folder) + "/" + std::string(name));
}

std::string entryPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path != "/") path += '/';
    return path.append(name);
}

} // namespace octavue
