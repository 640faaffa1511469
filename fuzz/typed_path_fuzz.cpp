// Feeds any name, as typed in the open dialog, with any folder and home folder it can have
// (absolute paths, not always clean), to the resolution of the path it names, after what the dialog
// does first (the line ends at its end taken off), and checks the path:
//  - it is absolute and clean: every part between its slashes is a name, never "", "." or ".."
//    (so no "//", "/./", "/../", no final slash but in "/");
//  - it is the one the name gives, worked out here from the right: a name that starts with "/"
//    is a path of its own, "~" or "~/" at its start stands for the home folder, any other is in
//    the folder; empty and "." parts are left out, ".." takes away the part before it, and at
//    the root goes no higher.
// Input: the lengths of the folder and of the home folder after their first "/" (a byte each),
// the two, then the name.
#include "folder_path.h"
#include "fuzz_input.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace octavue;
using fuzzing::FuzzInput;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// `path`'s parts, from the last to the first, with "" and "." left out and each ".." taking away
// the first name before it that no other ".." took.
void resolveFromTheRight(std::string_view path, std::vector<std::string_view>& kept,
                         std::size_t& pendingUps) {
    while (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string_view part =
            slash == std::string_view::npos ? path : path.substr(slash + 1);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        if (part.empty() || part == ".") continue;
        if (part == "..")
            ++pendingUps;
        else if (pendingUps > 0)
            --pendingUps;
        else
            kept.push_back(part);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t folderLength = input.byte(), homeLength = input.byte();
    const std::string folder = "/" + text(input.take(folderLength));
    const std::string home = "/" + text(input.take(homeLength));
    std::string name = text(input.rest());
    while (name.ends_with('\n') || name.ends_with('\r')) name.pop_back();

    const std::string path = pathInFolder(folder, name, home);

    check(path.starts_with('/'));
    if (path != "/") {
        for (std::string_view rest = std::string_view(path).substr(1); !rest.empty();) {
            const std::size_t slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            check(!part.empty() && part != "." && part != "..");
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            check(slash == std::string_view::npos || !rest.empty());
        }
    }

    // The name after its base, then the base: ".." in the name may take parts of the base.
    const bool inHome = name == "~" || name.starts_with("~/");
    const std::string_view base = inHome                  ? std::string_view(home)
                                  : name.starts_with('/') ? std::string_view()
                                                          : std::string_view(folder);
    std::vector<std::string_view> kept;
    std::size_t pendingUps = 0;
    resolveFromTheRight(std::string_view(name).substr(inHome ? 1 : 0), kept, pendingUps);
    resolveFromTheRight(base, kept, pendingUps);
    std::string expected;
    for (auto part = kept.rbegin(); part != kept.rend(); ++part)
        expected += "/" + std::string(*part);
    check(path == (expected.empty() ? "/" : expected));
    return 0;
}
