/*
 * Turns stored BMP rows into opaque 0xFFRRGGBB pixels, top row first. decodeBmpRows walks the rows
 * in file order, finds the picture row each one fills and hands it to the decoder for its bit
 * count: colour table lookup, plain BGR bytes or masks. The decoders read a whole row without
 * checking its bounds, so a row that the data does not fully hold is first copied into a
 * zero-filled buffer.
 */
#include "bmp_rows.h"

#include "bmp_channel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace octavue {

namespace {

constexpr std::uint32_t Opaque = 0xFF000000;

void decodeIndexed(const BmpLayout& layout, const std::uint8_t* row, std::uint32_t* out) {
    const int bits = layout.bitCount;
    if (bits == 8) {
        for (std::int32_t x = 0; x < layout.width; ++x) out[x] = layout.palette[row[x]];
        return;
    }
    const int perByte = 8 / bits;
    const unsigned top = (1u << bits) - 1;
    for (std::int32_t x = 0; x < layout.width; ++x) {
        // The leftmost pixel sits in the highest bits. With 4 bits, x = 2 gives shift 4, the high
        // nibble of row[1], and x = 3 gives shift 0, its low nibble.
        const int shift = 8 - bits * (x % perByte + 1);
        out[x] = layout.palette[(row[x / perByte] >> shift) & top];
    }
}

void decodeBgr(std::int32_t width, const std::uint8_t* row, std::uint32_t* out) {
    std::int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // One 4-byte load a pixel: blue, green, red and the next pixel's first byte, which
        // the opaque alpha then covers. The last pixel would load past the row, so it is left
        // to the loop below.
        for (; x + 1 < width; ++x, row += 3) {
            std::uint32_t bgrx;
            // The bytes B, G, R, N load as 0xNNRRGGBB on a little-endian machine, already in
            // output order. memcpy is needed because a 3-byte step leaves most loads unaligned.
            std::memcpy(&bgrx, row, 4);
            out[x] = Opaque | bgrx;
        }
    }
    // Finishes the last pixel after the fast loop, or decodes the whole row on a big-endian
    // machine.
    for (; x < width; ++x, row += 3)
        out[x] = Opaque | std::uint32_t(row[2]) << 16 | std::uint32_t(row[1]) << 8 | row[0];
}

// 16 and 32 bits: each pixel split by its three masks.
class MaskedRow {
  public:
    explicit MaskedRow(const BmpLayout& layout)
        : red_(layout.masks[0]), green_(layout.masks[1]), blue_(layout.masks[2]) {}

    void decode16(std::int32_t width, const std::uint8_t* row, std::uint32_t* out) const {
        for (std::int32_t x = 0; x < width; ++x, row += 2)
            out[x] = colour(std::uint32_t(row[0] | row[1] << 8));
    }
    void decode32(std::int32_t width, const std::uint8_t* row, std::uint32_t* out) const {
        for (std::int32_t x = 0; x < width; ++x, row += 4) {
            out[x] = colour(std::uint32_t(row[0]) | std::uint32_t(row[1]) << 8 |
                            std::uint32_t(row[2]) << 16 | std::uint32_t(row[3]) << 24);
        }
    }

  private:
    // Each channel must come out as 0 to 255: a larger value would spill into its neighbour's
    // bits.
    std::uint32_t colour(std::uint32_t pixel) const {
        return Opaque | red_(pixel) << 16 | green_(pixel) << 8 | blue_(pixel);
    }
    BmpChannel red_, green_, blue_;
};

} // namespace

void decodeBmpRows(const BmpLayout& layout, std::span<const std::uint8_t> data,
                   std::span<std::uint32_t> pixels) {
    const MaskedRow masked(layout);
    const auto decodeRow = [&](const std::uint8_t* row, std::uint32_t* out) {
        switch (layout.bitCount) {
        case 16:
            masked.decode16(layout.width, row, out);
            break;
        case 24:
            decodeBgr(layout.width, row, out);
            break;
        case 32:
            masked.decode32(layout.width, row, out);
            break;
        default:
            decodeIndexed(layout, row, out);
            break;
        }
    };

    const auto rowBytes = std::size_t(layout.rowBytes);
    std::vector<std::uint8_t> shortRow; // a row the data ends inside (or before), zero-filled
    for (std::int32_t stored = 0; stored < layout.height; ++stored) {
        // In a bottom-up picture of height 3, stored row 0 lands in row 2 and stored row 2 in row
        // 0.
        const std::int32_t y = layout.topDown ? stored : layout.height - 1 - stored;
        std::uint32_t* out = pixels.data() + std::size_t(y) * std::size_t(layout.width);
        const std::size_t begin = std::size_t(stored) * rowBytes;
        if (begin + rowBytes <= data.size()) {
            decodeRow(data.data() + begin, out);
            continue;
        }
        if (shortRow.empty()) shortRow.resize(rowBytes);
        // Cleared for each short row, since the one before may have left bytes here.
        std::ranges::fill(shortRow, 0);
        // With 8-byte rows and 20 bytes of data, row 2 gets 4 bytes and 4 zeros, and row 3 stays
        // all zeros. The test also keeps the unsigned subtraction from wrapping.
        if (begin < data.size())
            std::memcpy(shortRow.data(), data.data() + begin, data.size() - begin);
        decodeRow(shortRow.data(), out);
    }
}

} // namespace octavue
