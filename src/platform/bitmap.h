#pragma once

#include <cstdint>
#include <vector>

namespace octavue {

// The compression codes of a BMP info header that the decoder knows by name.
namespace bmp_compression {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Rle8 = 1;
inline constexpr std::uint32_t Rle4 = 2;
inline constexpr std::uint32_t BitFields = 3;
} // namespace bmp_compression

// A decoded picture with the depth data of its file's header. Pixels are 0xFFRRGGBB, top row
// first, `width` to a row: the layout of QImage::Format_RGB32, so the window can show them as
// they are. An empty file gives the default: no pixels, 0 × 0, bit count 0.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = bmp_compression::None;
    // The green mask of a bit-field picture; 0 for the others.
    std::uint32_t greenMask = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

} // namespace octavue
