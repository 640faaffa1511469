// Feeds any bytes, as a path, to the escaping of the path that a .trashinfo file records, and
// checks the Path= value it gives:
//  - it holds only what the line may: the unreserved characters of a URL, "/", and "%" followed
//    by two upper-case hex digits (so no line end, no byte 0, nothing from 0x80 on, no blank);
//  - decoded here, it gives back exactly the path's bytes;
//  - it is the one escaping: a byte is escaped exactly when it is not kept as it is.
// Input: the path's bytes.
#include "trash.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace octavue;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool isKept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~/").find(c) != std::string_view::npos;
}

// The value of an upper-case hex digit, -1 for any other byte.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::string encoded = encodedPath(path);

    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            check(isKept(encoded[i]));
            decoded += encoded[i];
            continue;
        }
        check(i + 2 < encoded.size());
        const int high = hexDigit(encoded[i + 1]), low = hexDigit(encoded[i + 2]);
        check(high >= 0 && low >= 0);
        const char byte = char(high * 16 + low);
        check(!isKept(byte));
        decoded += byte;
        i += 2;
    }
    check(decoded == path);
    return 0;
}
