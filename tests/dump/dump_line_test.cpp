/*
 * Checks how bytes turn into dump lines, each a code text in hexadecimal or decimal beside a
 * character text, and how a page of a file is cut into such lines. A table of single bytes runs
 * through two sets of options, then whole lines are built with buildDumpLine and whole pages with
 * cutPage. The last test covers the step before that, from a radio item's index to the options.
 */
#include "counting_bytes.h"
#include "dump_line.h"

#include <gtest/gtest.h>
#include <vector>

namespace octavue {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ByteCase {
    std::uint8_t byte;
    const char* hex;
    const char* decimal;
    const char* charHidden; // with control characters hidden
    const char* charAll;    // with every character shown
};

class OneByte : public ::testing::TestWithParam<ByteCase> {};

TEST_P(OneByte, CodesAndCharacters) {
    const ByteCase& c = GetParam();
    const std::string self{char(c.byte), ' '};
    // Byte 0 can't use nullptr: it comes out blank even under ShowAll, so its row spells out two
    // blanks in both columns.
    auto expectChars = [&](const char* expected) {
        return expected ? std::string(expected) : self;
    };
    // Each base is tried with one filter only: hexadecimal with controls hidden, decimal with all
    // shown.
    struct Run {
        DisplayOptions options;
        std::string code, chars;
    } runs[] = {
        {{CodeBase::Hexadecimal, CharFilter::HideControls},
         std::string(c.hex) + "-",
         expectChars(c.charHidden)},
        {{CodeBase::Decimal, CharFilter::ShowAll},
         std::string(c.decimal) + "-",
         expectChars(c.charAll)},
    };
    for (const Run& run : runs) {
        const Bytes bytes{c.byte};
        const DumpLine line = buildDumpLine(bytes, run.options);
        EXPECT_EQ(line.codeText, run.code);
        EXPECT_EQ(line.charText, run.chars);
    }
}

// nullptr: the byte itself followed by a blank.
INSTANTIATE_TEST_SUITE_P(Bytes, OneByte,
                         ::testing::Values(ByteCase{0, "00", "0", "  ", "  "},
                                           ByteCase{7, "07", "7", "  ", nullptr},
                                           ByteCase{10, "0A", "10", "  ", nullptr},
                                           ByteCase{31, "1F", "31", "  ", nullptr},
                                           ByteCase{32, "20", "32", nullptr, nullptr},
                                           ByteCase{127, "7F", "127", nullptr, nullptr},
                                           ByteCase{144, "90", "144", nullptr, nullptr},
                                           ByteCase{255, "FF", "255", nullptr, nullptr}),
                         [](const auto& row) { return "Byte" + std::string(row.param.hex); });

TEST(DumpLine, ExampleLineInBothBases) {
    const Bytes bytes{0x4D, 0x5A, 0x90, 0x00};
    const DumpLine hexLine = buildDumpLine(bytes, {CodeBase::Hexadecimal, CharFilter::ShowAll});
    EXPECT_EQ(hexLine.codeText, "4D-5A-90-00-");
    // Three blanks follow \x90: the first pads 0x90 itself, the other two stand for 0x00.
    EXPECT_EQ(hexLine.charText, "M Z \x90   ");

    const DumpLine decLine = buildDumpLine(bytes, {CodeBase::Decimal, CharFilter::HideControls});
    EXPECT_EQ(decLine.codeText, "77-90-144-0-");
    EXPECT_EQ(decLine.charText, "M Z \x90   ");
}

TEST(DumpLine, FullHexLineIs48CharactersAndCharTextTwoPerByte) {
    const DumpLine line = buildDumpLine(testing::countingBytes(16), {});
    EXPECT_EQ(line.codeText, "00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F-");
    EXPECT_EQ(line.charText, std::string(32, ' '));
}

TEST(CutPage, BytesPastTheEndAddNothing) {
    const Bytes file{0x41, 0x42};
    // Only 0x42 lies between offset 1 and the end, yet the line count follows the 20 bytes asked
    // for: 20 / 16 + 1 = 2, the second line staying empty.
    const auto lines = cutPage(file, 1, 20, {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].codeText, "42-");
    EXPECT_EQ(lines[0].charText, "B ");
    EXPECT_EQ(lines[1], DumpLine{});
}

TEST(CutPage, AlwaysOneLineMoreThanTheFullLines) {
    // The line count is count / 16 + 1. 276 bytes make 17 full lines and one of 4, so 18; 512 make
    // 32 full lines and an empty 33rd.
    struct Case {
        int count;
        std::size_t lines;
        std::size_t lastLineBytes;
    } cases[] = {{0, 1, 0},  {1, 1, 1},    {16, 2, 0},  {17, 2, 1},
                 {20, 2, 4}, {276, 18, 4}, {512, 33, 0}};
    for (const Case& c : cases) {
        const auto lines = cutPage(testing::countingBytes(600), 0, c.count, {});
        ASSERT_EQ(lines.size(), c.lines) << c.count;
        EXPECT_EQ(lines.back().codeText.size(), c.lastLineBytes * 3) << c.count;
        EXPECT_EQ(lines.back().charText.size(), c.lastLineBytes * 2) << c.count;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].codeText.size(), 48u) << c.count;
    }
}

TEST(DisplayOptions, RadioItemsMapToOptions) {
    EXPECT_EQ(codeBaseFromItem(0), CodeBase::Hexadecimal);
    EXPECT_EQ(codeBaseFromItem(1), CodeBase::Decimal);
    EXPECT_EQ(codeBaseFromItem(-1), CodeBase::Decimal);
    // These thresholds agree with the byte table: bytes up to 31 are blank when controls are
    // hidden, only byte 0 when all are shown.
    EXPECT_EQ(ControlThreshold(charFilterFromItem(-1)), 31);
    EXPECT_EQ(ControlThreshold(charFilterFromItem(0)), 31);
    EXPECT_EQ(ControlThreshold(charFilterFromItem(1)), 0);
}

} // namespace
} // namespace octavue
