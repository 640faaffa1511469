/*
 * Turns the bytes of a BMP file into a Bitmap. parseBmpLayout checks the headers and finds the
 * pixel data, then expandBmpRle or decodeBmpRows fills the pixels, already sized, from that data.
 */
#include "bmp_decoder.h"

#include "app_error.h"
#include "bmp_layout.h"
#include "bmp_rle.h"
#include "bmp_rows.h"

#include <algorithm>
#include <new>

namespace octavue {

Bitmap decodeBmp(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    const BmpLayout layout = parseBmpLayout(bytes, std::int64_t(bytes.size()));

    Bitmap bitmap;
    bitmap.width = layout.width;
    bitmap.height = layout.height;
    bitmap.bitCount = layout.bitCount;
    bitmap.compression = layout.compression;
    if (layout.compression == bmp_compression::BitFields) bitmap.greenMask = layout.masks[1];
    const std::size_t count = std::size_t(layout.width) * std::size_t(layout.height);
    if (count == 0) return bitmap;

    try {
        bitmap.pixels.resize(count);
    } catch (const std::bad_alloc&) {
        throw AppError(messages::BadBitmap);
    }
    // A file cut short gives a shorter span, or an empty one when the data would start at its very
    // end.
    const std::span<const std::uint8_t> data =
        layout.dataStart < std::int64_t(bytes.size())
            ? bytes.subspan(std::size_t(layout.dataStart),
                            std::size_t(std::min(layout.dataAmount,
                                                 std::int64_t(bytes.size()) - layout.dataStart)))
            : std::span<const std::uint8_t>{};
    if (layout.compression == bmp_compression::Rle8 ||
        layout.compression == bmp_compression::Rle4) {
        // Run-length data may skip pixels or stop early, and resize left them uninitialised, so
        // they all get colour 0 first.
        std::ranges::fill(bitmap.pixels, layout.palette[0]);
        expandBmpRle(layout, data, bitmap.pixels);
    } else {
        decodeBmpRows(layout, data, bitmap.pixels);
    }
    return bitmap;
}

} // namespace octavue
