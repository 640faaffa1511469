#pragma once

#include <array>
#include <cstdint>

namespace octavue {

// One colour channel of a bit-field pixel, given by a contiguous mask, widened (or narrowed) to
// 8 bits: a channel of n bits maps 0 to 0 and its top value to 255, rounding to the nearest.
// Channels wider than 8 bits keep their top 8 bits. A zero mask gives a channel that is always 0.
class BmpChannel {
  public:
    explicit BmpChannel(std::uint32_t mask);

    std::uint32_t operator()(std::uint32_t pixel) const {
        return levels_[(pixel & mask_) >> shift_];
    }

  private:
    std::uint32_t mask_ = 0; // the bits that are used, at most 8 of them
    int shift_ = 0;
    std::array<std::uint8_t, 256> levels_{};
};

} // namespace octavue
