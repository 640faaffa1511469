/*
 * Checks the depth text that PixelDepthText gives for a bitmap. One test fills in the bit count,
 * compression and green mask by hand and goes through a table of combinations; the other decodes
 * whole files, to show that the decoder delivers those same three values.
 */
#include "bitmap.h"
#include "bmp_decoder.h"
#include "bmp_writer.h"
#include "pixel_depth_text.h"

#include <gtest/gtest.h>
#include <string>

namespace octavue {
namespace {

// The three inputs that are varied, and the text expected. The bitmap gets no size or pixels.
struct DepthCase {
    std::string name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t greenMask;
    std::string text;
};

class DepthText : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthText, FollowsTheFirstMatchingRow) {
    const DepthCase& c = GetParam();
    // The fields not set below keep their defaults, so the text must follow from these three
    // alone.
    Bitmap bitmap;
    bitmap.bitCount = c.bitCount;
    bitmap.compression = c.compression;
    bitmap.greenMask = c.greenMask;
    EXPECT_EQ(PixelDepthText(bitmap), c.text);
}

// Uncompressed 16-bit files use 5 bits per channel, hence "15 bits". With bit fields, the green
// mask decides: 0x07E0 has 6 bits and gives "16 bits", while 0x03E0 has 5 and gives "indéterminé".
// Bit fields at 32 bits are undetermined whatever the bit count suggests, and so are both RLE
// kinds.
INSTANTIATE_TEST_SUITE_P(Bmp, DepthText,
                         ::testing::Values(DepthCase{"EmptyFile", 0, 0, 0, "indéterminé"},
                                           DepthCase{"Rle8", 8, 1, 0, "indéterminé"},
                                           DepthCase{"Rle4", 4, 2, 0, "indéterminé"},
                                           DepthCase{"OtherCompression", 24, 4, 0, "indéterminé"},
                                           DepthCase{"OneBit", 1, 0, 0, "1 bit"},
                                           DepthCase{"FourBits", 4, 0, 0, "4 bits"},
                                           DepthCase{"EightBits", 8, 0, 0, "8 bits"},
                                           DepthCase{"SixteenUncompressed", 16, 0, 0, "15 bits"},
                                           DepthCase{"Sixteen565", 16, 3, 0x07E0, "16 bits"},
                                           DepthCase{"Sixteen555", 16, 3, 0x03E0, "indéterminé"},
                                           DepthCase{"TwentyFour", 24, 0, 0, "24 bits"},
                                           DepthCase{"ThirtyTwoUncompressed", 32, 0, 0, "32 bits"},
                                           DepthCase{"ThirtyTwoBitFields", 32, 3, 0x0000FF00,
                                                     "indéterminé"},
                                           DepthCase{"OtherBitCount", 2, 0, 0, "indéterminé"}),
                         [](const auto& row) { return row.param.name; });

// The depth data reaches the text through the decoder, core header included.
TEST(DepthText, OfDecodedFiles) {
    using testing::BmpWriter;
    // The 12-byte header has no compression field, so this text depends on the decoder reporting 0
    // for it.
    EXPECT_EQ(PixelDepthText(decodeBmp(BmpWriter().header(12).bytes())), "24 bits");
    EXPECT_EQ(PixelDepthText(decodeBmp(
                  BmpWriter().bits(16).compression(3).masks({0xF800, 0x07E0, 0x1F}).bytes())),
              "16 bits");
    // Differs from the file above in its red and green masks, so it shows that the file's own mask
    // reaches the text.
    EXPECT_EQ(PixelDepthText(decodeBmp(
                  BmpWriter().bits(16).compression(3).masks({0x7C00, 0x03E0, 0x1F}).bytes())),
              "indéterminé");
    // The stream `0, 1` is just an end of picture. That is enough, because the text comes from the
    // header's values and not from the pixels.
    EXPECT_EQ(
        PixelDepthText(decodeBmp(
            BmpWriter().bits(8).compression(1).coloursUsed(1).palette({0}).pixels({0, 1}).bytes())),
        "indéterminé");
}

} // namespace
} // namespace octavue
