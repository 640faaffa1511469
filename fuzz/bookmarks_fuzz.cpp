// Feeds any text to the reader of the GTK bookmarks file, which any program of the session may
// have written, and checks what it gives:
//  - each mark is a path that starts with "/" and holds no byte 0 (a path of the system cannot:
//    it would name another folder, the one its bytes before the 0 name);
//  - a label holds no line end, and there are no more marks than lines;
//  - the marks written back as a file (each address with its bytes escaped, the label after a
//    blank) read again as the same marks.
// Input: the file's text.
#include "places.h"
#include "trash.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace octavue;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto marks = bookmarks(text);

    check(marks.size() <= std::size_t(std::ranges::count(text, '\n')) + 1);
    std::string written;
    for (const auto& [path, label] : marks) {
        check(path.starts_with('/'));
        check(path.find('\0') == std::string::npos);
        check(label.find('\n') == std::string::npos);
        // "\r\n", so that a label that ends with "\r" keeps it.
        written += "file://" + encodedPath(path) + (label.empty() ? "" : " " + label) + "\r\n";
    }
    check(bookmarks(written) == marks);
    return 0;
}
