/*
 * Maps a bitmap's compression, bit count and green mask to its French depth label. Any compression
 * other than none or bit fields is undetermined, whatever the bit count.
 */
#include "pixel_depth_text.h"

namespace octavue {

namespace {
constexpr const char* Undetermined = "indéterminé";
constexpr std::uint32_t Green565 = 0x07E0;
} // namespace

std::string PixelDepthText(const Bitmap& bitmap) {
    using namespace bmp_compression;
    // An empty file has bit count 0, so it falls to the last case.
    if (bitmap.compression != None && bitmap.compression != BitFields) return Undetermined;
    const bool bitFields = bitmap.compression == BitFields;
    switch (bitmap.bitCount) {
    case 1:
        return "1 bit";
    case 4:
        return "4 bits";
    case 8:
        return "8 bits";
    case 16:
        // Without bit fields, 16-bit pixels carry five bits a channel, hence 15; the six-bit green
        // mask 0x07E0 makes 16.
        if (!bitFields) return "15 bits";
        return bitmap.greenMask == Green565 ? "16 bits" : Undetermined;
    case 24:
        return "24 bits";
    case 32:
        return bitFields ? Undetermined : "32 bits";
    default:
        return Undetermined;
    }
}

} // namespace octavue
