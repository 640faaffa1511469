/*
 * Builds small BMP files in memory with BmpWriter, hands their bytes to decodeBmp and checks the
 * bitmap or the AppError that comes back. Three tables drive most of it: plain pixel layouts, RLE
 * streams and refusals, each feeding its own parameterised test. Separate tests cover the empty
 * file, the green mask, a negative height and the largest size. Palettes come from greys() and the
 * expected colours from grey(), so the two must keep sharing entry(). Expected pixels are listed
 * top row first, while the stored rows run bottom-up unless the height is negative.
 */
#include "app_error.h"
#include "bmp_decoder.h"
#include "bmp_writer.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace octavue {
namespace {

using testing::BmpWriter;
using testing::paddedRow;

// Pixels are 0xAARRGGBB and opaque. Black is the alpha byte alone, so `Black | x` turns a 24-bit
// colour into the pixel expected for it.
constexpr std::uint32_t Black = 0xFF000000, White = 0xFFFFFFFF, Red = 0xFFFF0000,
                        Green = 0xFF00FF00, Blue = 0xFF0000FF;

// Keeps the order given, which is the order in the file: for a positive height the bottom row
// comes first.
std::vector<std::uint8_t> join(std::initializer_list<std::vector<std::uint8_t>> rows) {
    std::vector<std::uint8_t> out;
    for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// A palette whose entries all differ (0x101010 × i, kept to 24 bits), so an index reads back
// from its colour.
std::uint32_t entry(int index) {
    // The product is taken before the mask. Index 15 gives 0xF0F0F0; index 16 gives 0x1010100, cut
    // to 0x010100; index 255 gives 0xFFFFF0. Past 15 the entries are no longer true greys, but
    // they remain distinct.
    return 0x101010u * std::uint32_t(index) & 0xFFFFFF;
}
// Colour table entries, without alpha; grey() gives the same entry as a decoded pixel.
std::vector<std::uint32_t> greys(int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(entry(i));
    return out;
}
std::uint32_t grey(int index) {
    return Black | entry(index);
}

// One file and the bitmap it must give. The depth and compression expected are read back from
// `file` by the test.
struct PixelCase {
    std::string name;
    BmpWriter file;
    // The size the decoder must report, so never negative, even where the file stores a negative
    // height for rows kept top first.
    std::int32_t width, height;
    Pixels pixels; // top row first
};

// A negative height is passed on as it is, to store the rows top first. The pixel bytes are not
// padded here: the caller supplies whole rows, or cuts them short on purpose.
BmpWriter rgb24(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels) {
    return BmpWriter().size(width, height).bits(24).pixels(std::move(pixels));
}

// Two rows of two pixels as stored bottom-up: blue, green at the bottom; red, white on top.
const std::vector<std::uint8_t> TwoByTwo24 =
    join({paddedRow({0xFF, 0, 0, 0, 0xFF, 0}), paddedRow({0, 0, 0xFF, 0xFF, 0xFF, 0xFF})});

// Cases that set no size or depth rely on BmpWriter's defaults: one pixel, 24 bits, a 40-byte
// header. Stored values are little-endian. In Rgb16Is555 the bytes 0x01, 0x00 make 0x0001, blue 1
// of 31, which widens to 8; in BitFields565 the value 0x0020 is green 1 of 63, which widens to 4.
// In BitFieldsNarrowChannelsWiden the value is 0x2B: red 2 × 255 / 3 = 170 (0xAA), green 5 × 255 /
// 7 ≈ 182 (0xB6), blue 255.
std::vector<PixelCase> pixelCases() {
    // The odd files decode rather than fail. Pixels whose data is absent come out black, as does
    // an index past the colour table. An image size of 4 covers one 4-byte row, so the blue bottom
    // row is drawn and the top one stays black. In ColoursUsedAbove256ReadsTheFirst256 the pixels
    // start after 300 declared entries, at 14 + 40 + 1200 = 1254. In
    // BitFields32TenBitsKeepTheirTop8 the pixel is 0x3FF80000, whose green is 0x200 of ten bits,
    // giving 0x80.
    return {
        {"Rgb24BottomUp", rgb24(2, 2, TwoByTwo24), 2, 2, {Red, White, Blue, Green}},
        {"Rgb24TopDown", rgb24(2, -2, TwoByTwo24), 2, 2, {Blue, Green, Red, White}},
        {"CoreHeader24", rgb24(2, 2, TwoByTwo24).header(12), 2, 2, {Red, White, Blue, Green}},
        {"Os2ShortHeader16Bytes",
         rgb24(2, 2, TwoByTwo24).header(16),
         2,
         2,
         {Red, White, Blue, Green}},
        {"V5Header24", rgb24(2, 2, TwoByTwo24).header(124), 2, 2, {Red, White, Blue, Green}},
        {"OneBit",
         BmpWriter().size(3, 1).bits(1).palette({0x000000, 0x123456}).pixels(paddedRow({0xA0})),
         3,
         1,
         {0xFF123456, Black, 0xFF123456}},
        {"CoreHeaderOneBit",
         BmpWriter()
             .header(12)
             .size(2, 1)
             .bits(1)
             .palette({0xABCDEF, 0x00FF00})
             .pixels(paddedRow({0x40})),
         2,
         1,
         {0xFFABCDEF, Green}},
        {"FourBitsTableOf16",
         BmpWriter().size(3, 1).bits(4).palette(greys(16)).pixels(paddedRow({0x1F, 0x30})),
         3,
         1,
         {grey(1), grey(15), grey(3)}},
        {"EightBits",
         BmpWriter().size(2, 1).bits(8).palette(greys(256)).pixels(paddedRow({7, 255})),
         2,
         1,
         {grey(7), grey(255)}},
        {"IndexPastTableIsBlack",
         BmpWriter()
             .size(2, 1)
             .bits(8)
             .coloursUsed(2)
             .palette({0xFFFFFF, 0xFF0000})
             .pixels(paddedRow({1, 2})),
         2,
         1,
         {Red, Black}},
        {"ColoursUsedAbove256ReadsTheFirst256",
         BmpWriter()
             .size(2, 1)
             .bits(8)
             .coloursUsed(300)
             .palette(greys(256))
             .pixelOffset(14 + 40 + 300 * 4)
             .pixels(paddedRow({3, 4})),
         2,
         1,
         {grey(3), grey(4)}},
        {"Rgb16Is555",
         BmpWriter().size(3, 1).bits(16).pixels(paddedRow({0xFF, 0x7F, 0x00, 0x7C, 0x01, 0x00})),
         3,
         1,
         {White, Red, 0xFF000008}},
        {"BitFields565",
         BmpWriter()
             .size(3, 1)
             .bits(16)
             .compression(3)
             .masks({0xF800, 0x07E0, 0x001F})
             .pixels(paddedRow({0x00, 0xF8, 0xE0, 0x07, 0x20, 0x00})),
         3,
         1,
         {Red, Green, 0xFF000400}},
        {"BitFields565InV4Header",
         BmpWriter()
             .header(108)
             .size(2, 1)
             .bits(16)
             .compression(3)
             .masks({0xF800, 0x07E0, 0x001F})
             .pixels(paddedRow({0x1F, 0x00, 0xE0, 0x07})),
         2,
         1,
         {Blue, Green}},
        {"Rgb32IgnoresTheFourthByte",
         BmpWriter().size(2, 1).bits(32).pixels({1, 2, 3, 0x55, 0xFF, 0, 0, 0}),
         2,
         1,
         {0xFF030201, Blue}},
        {"BitFields32Xbgr",
         BmpWriter()
             .header(124)
             .bits(32)
             .compression(3)
             .masks({0xFF000000, 0x00FF0000, 0x0000FF00})
             .pixels({0x00, 0x33, 0x22, 0x11}),
         1,
         1,
         {0xFF112233}},
        {"BitFields32TenBitsKeepTheirTop8",
         BmpWriter()
             .bits(32)
             .compression(3)
             .masks({0x3FF00000, 0x000FFC00, 0x000003FF})
             .pixels({0x00, 0x00, 0xF8, 0x3F}),
         1,
         1,
         {0xFFFF8000}},
        {"BitFieldsZeroMaskIsAlways0",
         BmpWriter()
             .bits(16)
             .compression(3)
             .masks({0xFF00, 0x00FF, 0})
             .pixels(paddedRow({0x34, 0x12})),
         1,
         1,
         {0xFF123400}},
        // Red 2 of 3, green 5 of 7, blue 1 of 1.
        {"BitFieldsNarrowChannelsWiden",
         BmpWriter()
             .bits(16)
             .compression(3)
             .masks({0x0030, 0x000E, 0x0001})
             .pixels(paddedRow({0x2B, 0x00})),
         1,
         1,
         {0xFFAAB6FF}},
        // The bottom row keeps its blue and the green byte of its second pixel.
        {"ShortPixelDataReadsAs0",
         rgb24(2, 2, {0xFF, 0, 0, 0, 0xFF}),
         2,
         2,
         {Black, Black, Blue, Green}},
        {"NoPixelDataAtAll", rgb24(2, 1, {}), 2, 1, {Black, Black}},
        {"ImageSizeBelowTheRowsLeavesTheRest0",
         BmpWriter().size(1, 2).imageSize(4).pixels(
             join({paddedRow({0xFF, 0, 0}), paddedRow({0, 0xFF, 0})})),
         1,
         2,
         {Black, Blue}},
        {"PixelOffsetPastTheTableIsFollowed",
         BmpWriter().pixelOffset(14 + 40 + 8).pixels(paddedRow({0, 0, 0xFF})),
         1,
         1,
         {Red}},
        {"PixelOffsetInsideTheHeaderIsIgnored",
         BmpWriter().pixelOffset(20).pixels(paddedRow({0, 0xFF, 0})),
         1,
         1,
         {Green}},
        {"ZeroWidthHasNoPixels", rgb24(0, 5, {}), 0, 5, {}},
    };
}

class DecodesPixels : public ::testing::TestWithParam<PixelCase> {};

// Besides the colours, the bit count and compression code must come through as stored, because the
// depth text is derived from them.
TEST_P(DecodesPixels, ToTheExpectedColours) {
    const PixelCase& c = GetParam();
    const Bitmap bitmap = decodeBmp(c.file.bytes());
    EXPECT_EQ(bitmap.width, c.width);
    EXPECT_EQ(bitmap.height, c.height);
    EXPECT_EQ(bitmap.bitCount, c.file.bitCount());
    EXPECT_EQ(bitmap.compression, c.file.compressionCode());
    EXPECT_EQ(bitmap.pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Bmp, DecodesPixels, ::testing::ValuesIn(pixelCases()),
                         [](const auto& row) { return row.param.name; });

// No bytes at all is accepted as a picture of size 0 × 0, whereas a single byte is a read error
// (see OneByte in errorCases).
TEST(BmpDecoder, EmptyFileIsAnEmptyPicture) {
    const Bitmap bitmap = decodeBmp({});
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_EQ(bitmap.height, 0);
    EXPECT_EQ(bitmap.bitCount, 0);
    EXPECT_TRUE(bitmap.pixels.empty());
}

TEST(BmpDecoder, GreenMaskIsKeptForBitFieldsOnly) {
    // Not const: the second decode below changes this same writer, so the order of the two checks
    // matters.
    BmpWriter file =
        BmpWriter().bits(16).compression(3).masks({0xF800, 0x07E0, 0x001F}).pixels({0, 0, 0, 0});
    EXPECT_EQ(decodeBmp(file.bytes()).greenMask, 0x07E0u);
    // The masks set earlier stay in the writer, and a 124-byte header has fields for them. With
    // compression 0 the decoder must still report a green mask of 0.
    EXPECT_EQ(decodeBmp(file.header(124).compression(0).bytes()).greenMask, 0u);
}

// A stored height of -50: rows top first, and the height reported is 50.
TEST(BmpDecoder, TopDownHeightMinus50) {
    // Each row holds one pixel whose blue is the row's number in the file, so a picture flipped by
    // mistake would show 49 at the top.
    std::vector<std::uint8_t> rows;
    for (int row = 0; row < 50; ++row) {
        const auto padded = paddedRow({std::uint8_t(row), 0, 0});
        rows.insert(rows.end(), padded.begin(), padded.end());
    }
    const Bitmap bitmap = decodeBmp(BmpWriter().size(1, -50).pixels(rows).bytes());
    EXPECT_EQ(bitmap.height, 50);
    EXPECT_EQ(bitmap.pixel(0, 0), Black);
    EXPECT_EQ(bitmap.pixel(0, 49), Black | 49); // blue 49
}

// 16384 × 16384 is the largest picture; the file has no pixel data, so all are black.
TEST(BmpDecoder, LargestPictureDecodes) {
    // The single data byte, 0x80, sets the leftmost pixel of the first stored row, which the
    // negative height puts at the top. The bits that are not there read as 0 and take palette
    // entry 0.
    const BmpWriter file =
        BmpWriter().size(16384, -16384).bits(1).palette({0x000000, 0xFFFFFF}).pixels({0x80});
    const Bitmap bitmap = decodeBmp(file.bytes());
    // 268,435,456 pixels. Asserted before pixel() is called below; one more row is refused, as
    // PastThePixelLimit in errorCases checks.
    ASSERT_EQ(bitmap.pixels.size(), std::size_t(16384) * 16384);
    EXPECT_EQ(bitmap.pixel(0, 0), White);
    EXPECT_EQ(bitmap.pixel(1, 0), Black);
    EXPECT_EQ(bitmap.pixel(16383, 16383), Black);
}

// ---------------------------------------------------------------------------------------------
// RLE

struct RleCase {
    // A compressed stream and the palette indexes it must draw. The test wraps `data` in a file
    // with a 16-entry palette, so indexes stay within 0 to 15.
    std::string name;
    // 1 is RLE8 and 2 is RLE4; the test derives the bit count, 8 or 4, from it.
    std::uint32_t compression;
    std::int32_t width, height;
    std::vector<std::uint8_t> data;
    // One index per pixel, with 0 for those the stream skips or never reaches.
    std::vector<int> indexes; // top row first
};

// Streams draw from the bottom row upward, so the first run ends up last in `indexes`. A non-zero
// first byte is a run length. After a 0, the next byte means end of line (0), end of picture (1),
// a move right and up by the two bytes that follow (2), or that many literal indexes (3 and
// above). In Rle8DeltaUpward, `1, 5` draws 5 at column 0, `0, 2, 1, 2` moves from column 1 to
// column 2 two rows up, and `1, 6` draws 6 in the top right corner.
std::vector<RleCase> rleCases() {
    // Literal runs are padded to an even number of bytes. In Rle4AbsoluteOddBytesArePadded five
    // nibbles take three bytes, 0x12, 0x34, 0x50, and one pad byte; the row is four wide, so the
    // fifth index is dropped. An RLE4 run alternates the two nibbles of its byte: `3, 0x12` draws
    // 1, 2, 1. A stream that runs past a row, leaves the picture or ends early keeps what it has
    // drawn and is not refused.
    return {
        {"Rle8RunsAbsoluteDeltaEnd",
         1,
         4,
         3,
         {3, 1, 0, 0,             // bottom row: 1 1 1, end of line
          0, 3, 2, 3, 4, 0, 0, 0, // absolute 2 3 4 (padded), end of line
          0, 2, 2, 0, 1, 7,       // delta right by 2, then one 7
          0, 1, 5, 5},            // end of picture: the last run is never drawn
         {0, 0, 7, 0, 2, 3, 4, 0, 1, 1, 1, 0}},
        {"Rle8DeltaUpward", 1, 3, 3, {1, 5, 0, 2, 1, 2, 1, 6, 0, 1}, {0, 0, 6, 0, 0, 0, 5, 0, 0}},
        {"Rle8RunPastTheRowIsCut", 1, 2, 2, {5, 9, 0, 0, 1, 3}, {3, 0, 9, 9}},
        {"Rle8DeltaPastThePictureStops", 1, 2, 2, {1, 4, 0, 2, 0, 9, 1, 5}, {0, 0, 4, 0}},
        {"Rle8AbsoluteRunCutByTheDataEnd", 1, 4, 1, {0, 4, 1, 2}, {1, 2, 0, 0}},
        {"Rle8WithoutEndOfPicture", 1, 2, 2, {2, 8}, {0, 0, 8, 8}},
        {"Rle8EndOfLinePastTheTopStops", 1, 1, 1, {0, 0, 0, 0, 1, 3}, {0}},
        {"Rle4RunsAlternateNibbles",
         2,
         4,
         2,
         {3, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1},
         {3, 4, 5, 0, 1, 2, 1, 0}},
        {"Rle4AbsoluteOddBytesArePadded",
         2,
         4,
         2,
         {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0xF0},
         {15, 0, 0, 0, 1, 2, 3, 4}},
        {"Rle4DeltaAndEnd", 2, 3, 2, {0, 2, 2, 1, 1, 0x90, 0, 1}, {0, 0, 9, 0, 0, 0}},
    };
}

class ExpandsRle : public ::testing::TestWithParam<RleCase> {};

TEST_P(ExpandsRle, ToTheExpectedIndexes) {
    const RleCase& c = GetParam();
    // The image size is the exact length of the stream, so cases with a truncated stream end where
    // their data ends.
    const BmpWriter file = BmpWriter()
                               .size(c.width, c.height)
                               .bits(c.compression == 1 ? 8 : 4)
                               .compression(c.compression)
                               .imageSize(std::uint32_t(c.data.size()))
                               .coloursUsed(16)
                               .palette(greys(16))
                               .pixels(c.data);
    const Bitmap bitmap = decodeBmp(file.bytes());
    Pixels expected;
    // Skipped pixels are expected in the colour of palette entry 0, which is black here.
    for (int index : c.indexes) expected.push_back(grey(index));
    EXPECT_EQ(bitmap.pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(Bmp, ExpandsRle, ::testing::ValuesIn(rleCases()),
                         [](const auto& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// Refusals

struct ErrorCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string message;
};

// Takes the bytes by value, so the caller's good file stays whole for the next case.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A good 8-bit file of one pixel, changed.
template <typename Change> std::vector<std::uint8_t> changed(Change change) {
    // The change is applied to the writer before bytes() lays out the file, so it alters header
    // fields or the palette. Damage to single bytes or to the length is done afterwards, on the
    // result.
    BmpWriter file = BmpWriter().bits(8).palette(greys(256)).pixels(paddedRow({0}));
    change(file);
    return file.bytes();
}

// A file that ends before its headers, masks or colour table are complete gives the read error;
// one that is long enough but holds unacceptable values gives the bad bitmap message. Missing
// pixel data is neither: pixelCases shows that it decodes.
std::vector<ErrorCase> errorCases() {
    const std::string read = messages::StreamReadError, bad = messages::BadBitmap;
    const std::vector<std::uint8_t> good = changed([](BmpWriter&) {});
    // 200 bytes are enough for the file header and a 40-byte info header, so the refusal is about
    // the content and not the length.
    std::vector<std::uint8_t> text(200, 'a');
    std::vector<std::uint8_t> badMagic = good;
    badMagic[1] = 'A';
    // Drops the 256 greys of the base file. The masks follow the 40-byte header, so the
    // EndsInsideMasks cut at 14 + 40 + 8 keeps two of the three.
    const auto bitFields = [](std::uint16_t bits, std::vector<std::uint32_t> masks) {
        return changed([&](BmpWriter& f) { f.bits(bits).compression(3).masks(masks).palette({}); });
    };
    // The cuts fall just inside each part: 13 of the 14 header bytes, 2 of the 4 bytes of the
    // header size, 26 of the 40 info header bytes, 255 of 256 colours. MaskWithAHole has green
    // 0x0A00, bits 11 and 9 without bit 10. LowestHeight needs its own check: -2^31 has no
    // positive 32-bit counterpart, and with a width of 0 the pixel count is 0, so a limit on that
    // count would not catch it.
    return {
        {"OneByte", {'B'}, read},
        {"ThirteenBytes", cut(good, 13), read},
        {"EndsInsideHeaderSize", cut(good, 16), read},
        {"EndsInsideInfoHeader", cut(good, 40), read},
        {"EndsInsideColourTable", cut(good, 14 + 40 + 255 * 4), read},
        {"EndsInsideMasks", cut(bitFields(16, {0xF800, 0x07E0, 0x001F}), 14 + 40 + 8), read},
        {"TextFile", text, bad},
        {"BadMagic", badMagic, bad},
        {"NoPlane", changed([](BmpWriter& f) { f.planes(0); }), bad},
        {"TwoPlanes", changed([](BmpWriter& f) { f.planes(2); }), bad},
        {"HeaderSize8", changed([](BmpWriter& f) { f.header(8); }), bad},
        {"HeaderSize14", changed([](BmpWriter& f) { f.header(14); }), bad},
        {"HeaderSize200", changed([](BmpWriter& f) { f.header(200); }), bad},
        {"BitCount0", changed([](BmpWriter& f) { f.bits(0); }), bad},
        {"BitCount2", changed([](BmpWriter& f) { f.bits(2); }), bad},
        {"BitCount64", changed([](BmpWriter& f) { f.bits(64); }), bad},
        {"JpegCompression", changed([](BmpWriter& f) { f.compression(4); }), bad},
        {"Rle8At4Bits", changed([](BmpWriter& f) { f.compression(1).bits(4); }), bad},
        {"Rle4At8Bits", changed([](BmpWriter& f) { f.compression(2); }), bad},
        {"Rle8TopDown", changed([](BmpWriter& f) { f.compression(1).size(1, -1); }), bad},
        {"BitFieldsAt24Bits", bitFields(24, {0xFF0000, 0xFF00, 0xFF}), bad},
        {"BitFieldsAt8Bits", changed([](BmpWriter& f) { f.compression(3); }), bad},
        {"MaskWithAHole", bitFields(16, {0xF000, 0x0A00, 0x000F}), bad},
        {"NegativeWidth", changed([](BmpWriter& f) { f.size(-1, 1); }), bad},
        {"PastThePixelLimit", changed([](BmpWriter& f) { f.size(16384, 16385); }), bad},
        {"HugeBothWays", changed([](BmpWriter& f) { f.size(0x7FFFFFFF, 0x7FFFFFFF); }), bad},
        {"LowestHeight",
         changed([](BmpWriter& f) { f.size(0, std::numeric_limits<std::int32_t>::min()); }), bad},
    };
}

class RefusesBitmap : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RefusesBitmap, WithItsMessage) {
    try {
        decodeBmp(GetParam().bytes);
        // Reached when nothing was thrown; without it a bad file that decodes would pass the test.
        FAIL() << "decoded";
    } catch (const AppError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Bmp, RefusesBitmap, ::testing::ValuesIn(errorCases()),
                         [](const auto& row) { return row.param.name; });

} // namespace
} // namespace octavue
