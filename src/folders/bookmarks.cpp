#include "places.h"
#include "text_lines.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace octavue {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `text` with each %XX turned into its byte. A % that starts no code is kept: a hand-written
// file may hold one, and the folder it names is looked for anyway. Nothing when it holds the
// byte 0, as such or as a code, which no path can hold: the bytes before it would name another
// folder.
std::optional<std::string> percentDecoded(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) {
            bytes += text[i];
            continue;
        }
        if (high == 0 && low == 0) return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    return bytes;
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           std::ranges::equal(text.substr(0, start.size()), start, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// The local path that `address` names: "file:///path" or "file://localhost/path".
std::optional<std::string> localPath(std::string_view address) {
    if (!startsWithNoCase(address, "file://")) return std::nullopt;
    address.remove_prefix(7);
    const std::size_t slash = address.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = address.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
        return std::nullopt;
    return percentDecoded(address.substr(slash));
}

} // namespace

std::vector<std::pair<std::string, std::string>> bookmarks(std::string_view bookmarksText) {
    std::vector<std::pair<std::string, std::string>> marks;
    for (const std::string_view line : textLines(bookmarksText)) {
        // The address holds no blank: %20 stands for one. After the first, the label.
        const std::size_t blank = line.find(' ');
        std::optional<std::string> path = localPath(line.substr(0, blank));
        if (!path) continue;
        const std::string_view label =
            blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        marks.emplace_back(std::move(*path), std::string(label));
    }
    return marks;
}

} // namespace octavue
