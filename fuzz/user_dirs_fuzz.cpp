// Feeds any text to the reader of user-dirs.dirs, which any program of the session may have
// written, with any home folder the program can have (an absolute path, or none), and checks
// what it gives:
//  - at most one folder for each of the eight names, each an absolute path that holds no byte 0
//    (a path of the system cannot: it would name another folder) and is not the home folder;
//  - the folders written back as a file, in the panel's order (each as "$HOME/..." when in the
//    home folder, else as its path, with the shell's escapes), read again as the same folders.
// Input: the home folder (used only when it starts with "/" and holds no byte 0), a line end,
// then the file's text.
#include "folder_path.h"
#include "places.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace octavue;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::array<std::string_view, 8> names = {
    "DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES", "VIDEOS", "TEMPLATES", "PUBLICSHARE"};

// `path` between double quotes, as the shell reads it back.
std::string quoted(std::string_view path) {
    std::string text = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') text += '\\';
        text += c;
    }
    return text + '"';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    std::string_view home = input.substr(0, lineEnd);
    if (!home.starts_with('/') || home.find('\0') != std::string_view::npos) home = {};
    const std::string_view text =
        lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    const std::vector<std::string> folders = standardFolders(text, home);

    check(folders.size() <= names.size());
    std::string written;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string& folder = folders[i];
        check(folder.starts_with('/'));
        check(folder.find('\0') == std::string::npos);
        check(cleanPath(folder) != cleanPath(home));
        const bool inHome = !home.empty() && folder.starts_with(home) && folder[home.size()] == '/';
        const std::string value =
            inHome ? "\"$HOME" + quoted(folder.substr(home.size())).substr(1) : quoted(folder);
        written += "XDG_" + std::string(names[i]) + "_DIR=" + value + "\r\n";
    }
    check(standardFolders(written, home) == folders);
    return 0;
}
