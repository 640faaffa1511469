#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace octavue {

// The compression codes of a BMP info header that the decoder knows by name.
namespace bmp_compression {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Rle8 = 1;
inline constexpr std::uint32_t Rle4 = 2;
inline constexpr std::uint32_t BitFields = 3;
} // namespace bmp_compression

// Leaves new pixels uninitialised: the decoder writes every one of them, and a large picture
// would otherwise be written twice.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>; // the same allocator for another type
    };
    template <typename U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        std::allocator_traits<std::allocator<T>>::construct(*this, at, std::forward<Args>(args)...);
    }
};

using Pixels = std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>>;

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
    Pixels pixels;

    std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

} // namespace octavue
