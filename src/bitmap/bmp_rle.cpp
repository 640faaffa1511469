#include "bmp_rle.h"

#include <algorithm>

namespace octavue {

namespace {

enum Escape : std::uint8_t { EndOfLine = 0, EndOfPicture = 1, Delta = 2 };

// The pen of the expansion: rows counted from the bottom, as they are stored.
class RlePen {
  public:
    RlePen(const BmpLayout& layout, std::span<std::uint32_t> pixels)
        : layout_(layout), pixels_(pixels) {}

    bool insidePicture() const { return y_ < layout_.height; }
    void endLine() { x_ = 0, ++y_; }
    void move(std::int64_t dx, std::int64_t dy) { x_ += dx, y_ += dy; }

    // Puts `count` pixels whose index the function gives for 0, 1, …, count - 1.
    template <typename IndexAt> void put(std::int64_t count, IndexAt indexAt) {
        const std::int64_t inside = std::clamp<std::int64_t>(layout_.width - x_, 0, count);
        if (inside > 0) {
            const std::int64_t row = layout_.height - 1 - y_;
            std::uint32_t* out = pixels_.data() + row * layout_.width + x_;
            for (std::int64_t i = 0; i < inside; ++i)
                out[i] = layout_.palette[std::size_t(indexAt(i))];
        }
        x_ += count;
    }

  private:
    const BmpLayout& layout_;
    std::span<std::uint32_t> pixels_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
};

} // namespace

void expandBmpRle(const BmpLayout& layout, std::span<const std::uint8_t> data,
                  std::span<std::uint32_t> pixels) {
    const bool rle4 = layout.compression == bmp_compression::Rle4;
    RlePen pen(layout, pixels);
    std::size_t at = 0;
    // Every turn uses at least two bytes, so the loop ends with the data.
    while (pen.insidePicture() && at + 2 <= data.size()) {
        const std::uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            // RLE4 alternates the two nibbles of the value.
            pen.put(count, [&](std::int64_t i) {
                return rle4 ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value;
            });
        } else if (value == EndOfLine) {
            pen.endLine();
        } else if (value == EndOfPicture) {
            return;
        } else if (value == Delta) {
            if (at + 2 > data.size()) return;
            pen.move(data[at], data[at + 1]);
            at += 2;
        } else {
            // An absolute run of `value` pixels, padded to an even number of bytes; the part
            // the data lacks keeps index 0.
            const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
            const std::size_t held = std::min(bytes, data.size() - at);
            const std::uint8_t* run = data.data() + at;
            const std::size_t pixelsHeld = rle4 ? std::min<std::size_t>(value, held * 2) : held;
            pen.put(std::int64_t(pixelsHeld), [&](std::int64_t i) {
                return rle4 ? (i % 2 == 0 ? run[i / 2] >> 4 : run[i / 2] & 0x0F) : run[i];
            });
            pen.move(value - std::int64_t(pixelsHeld), 0);
            at += std::min(bytes + bytes % 2, data.size() - at);
        }
    }
}

} // namespace octavue
