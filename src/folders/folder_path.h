#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace octavue {

// Paths of the open dialog, as strings of bytes: "/" parts them and nothing else is read into
// them, so a name that is not UTF-8 goes through unchanged.

// `path` without "." parts, doubled slashes or a final slash; ".." takes the part before it.
std::string cleanPath(std::string_view path);

// The folder that holds `path` ("/" for "/" and for what lies right under it).
std::string parentFolder(std::string_view path);

// The folders from the top down to `folder`, `folder` last: "/", "/a" and "/a/b" for "/a/b".
// None for "" (the computer, above every folder).
std::vector<std::string> foldersDownTo(std::string_view folder);

// The entry `name` of `folder`, as listed there; in "" (the computer, above every folder), the
// name is the path.
std::string entryPath(std::string_view folder, std::string_view name);

// `name` in `folder`, as a clean path (cleanPath); a name that starts with "/" is a path of its
// own, and "~" at the start of one stands for `home`.
std::string pathInFolder(std::string_view folder, std::string_view name, std::string_view home);

} // namespace octavue
