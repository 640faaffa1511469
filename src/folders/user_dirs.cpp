#include "folder_path.h"
#include "places.h"
#include "text_lines.h"

#include <array>
#include <optional>

namespace octavue {
namespace {

// The order of the side panel: the desktop, the folders of one's work and of one's media, then
// the two seldom opened.
constexpr std::array<std::string_view, 8> folderNames = {
    "DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES", "VIDEOS", "TEMPLATES", "PUBLICSHARE"};

std::optional<std::size_t> slotOf(std::string_view key) {
    if (!key.starts_with("XDG_") || !key.ends_with("_DIR")) return std::nullopt;
    key = key.substr(4, key.size() - 8);
    for (std::size_t slot = 0; slot < folderNames.size(); ++slot)
        if (folderNames[slot] == key) return slot;
    return std::nullopt;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// `quoted` after its opening quote, up to the closing one, with the shell's escapes undone;
// nothing when the quote is not closed or more than blanks follow it.
std::optional<std::string> unquoted(std::string_view quoted) {
    std::string text;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"') {
            for (const char rest : quoted.substr(i + 1))
                if (!isBlank(rest)) return std::nullopt;
            return text;
        }
        // Inside double quotes the shell keeps a backslash unless it escapes one of these.
        const bool escape =
            c == '\\' && i + 1 < quoted.size() &&
            std::string_view("\"\\$`").find(quoted[i + 1]) != std::string_view::npos;
        text += escape ? quoted[++i] : c;
    }
    return std::nullopt;
}

// What the value after "=" sets: a path, "" when it turns the folder off, nothing when it is not
// one the desktop writes. "$HOME" counts only unescaped and at the start. A byte 0 makes no path:
// the bytes before it would name another folder.
std::optional<std::string> folderOf(std::string_view value, std::string_view home) {
    if (!value.starts_with('"') || value.find('\0') != std::string_view::npos) return std::nullopt;
    value.remove_prefix(1);
    const bool inHome = value.starts_with("$HOME");
    if (inHome) value.remove_prefix(5);
    std::optional<std::string> path = unquoted(value);
    if (!path) return std::nullopt;
    if (inHome) {
        if (!path->empty() && !path->starts_with('/')) return std::nullopt; // "$HOMEDIR"
        if (home.empty()) return std::nullopt;
        path->insert(0, home);
    }
    if (!path->starts_with('/')) return std::nullopt;
    if (cleanPath(*path) == cleanPath(home)) return std::string();
    return path;
}

} // namespace

std::vector<std::string> standardFolders(std::string_view userDirsText, std::string_view home) {
    std::array<std::string, folderNames.size()> folders; // "" for unset or turned off
    for (std::string_view line : textLines(userDirsText)) {
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        const std::size_t equals = line.find('=');
        if (line.starts_with('#') || equals == std::string_view::npos) continue;
        const std::optional<std::size_t> slot = slotOf(line.substr(0, equals));
        if (!slot) continue;
        // As when the shell reads the file, a later line sets the folder again.
        if (std::optional<std::string> folder = folderOf(line.substr(equals + 1), home))
            folders[*slot] = std::move(*folder);
    }
    std::vector<std::string> named;
    for (std::string& folder : folders)
        if (!folder.empty()) named.push_back(std::move(folder));
    return named;
}

} // namespace octavue
