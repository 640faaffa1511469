/*
 * Works out beforehand the 8-bit level of each value a channel can hold, so that reading a pixel
 * takes a mask, a shift and a lookup.
 */
#include "bmp_channel.h"

#include <algorithm>
#include <bit>

namespace octavue {

BmpChannel::BmpChannel(std::uint32_t mask) {
    if (mask == 0) return;
    const int width = std::min(std::popcount(mask), 8);
    shift_ = 32 - std::countl_zero(mask) - width;
    mask_ = mask & (0xFFu >> (8 - width) << shift_);
    const std::uint32_t top = (1u << width) - 1;
    for (std::uint32_t level = 0; level <= top; ++level)
        levels_[level] = std::uint8_t((level * 255 + top / 2) / top);
}

} // namespace octavue
