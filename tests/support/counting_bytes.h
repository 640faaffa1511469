#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace octavue::testing {

// Bytes 0, 1, 2, … wrapping at 256: every offset's value is offset % 256.
inline std::vector<std::uint8_t> countingBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(i);
    return bytes;
}

} // namespace octavue::testing
