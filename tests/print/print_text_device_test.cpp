/*
 * Feeds text to a print device and compares, entry by entry, what reached a fake print system: the
 * start of the job, pieces of text with their positions, page changes, and the end or abort. A
 * device writes through a Printer, which opens a surface on the fake system, and the surface's
 * record is what the tests read. Two table-driven suites cover the layout rules, one with ordinary
 * metrics and one with metrics near the limit of int. Single tests then cover joined pieces,
 * writing before opening, and a device destroyed while open.
 */
#include "app_error.h"
#include "print_fakes.h"
#include "print_text_device.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>

namespace octavue {
namespace {

using testing::FakePrintSystem;
using Record = std::vector<std::string>;

// The recording surface: 100 dots wide (ten characters), 200 high, lines 20 apart, tab stops
// every 80 dots. A new page begins when a line advance passes 200 - 2 × 20 = 160.
struct LayoutCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters and
    // digits.
    const char* name;
    std::string text;
    Record drawn; // between "begin:" and "end"
};

class PrintLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PrintLayout, SetsTheTextOnThePage) {
    FakePrintSystem system;
    Printer printer(system);
    PrintTextDevice device(printer);
    device.open();
    device.write(GetParam().text);
    // Text of an unfinished line is held back until the line ends, so the record is complete only
    // after closing.
    device.close();
    device.check();

    Record expected{"begin:"};
    expected.insert(expected.end(), GetParam().drawn.begin(), GetParam().drawn.end());
    expected.push_back("end");
    EXPECT_EQ(system.record, expected);
}

// Eight advances of 20 reach 160 exactly, which is still on the page; a ninth gives 180 and begins
// a new one.
const std::string EightLineFeeds(8, '\n');

// In TabToNextStop, B ends at 90, the next stop is 160, past the width of 100, so C goes to the
// next line. TabFromAStop shows that a tab at 80 moves on to 160 rather than staying put. The
// twelve accented letters take 24 bytes but are cut after ten characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintLayout,
    ::testing::Values(
        LayoutCase{"FirstLineAtTopLeft", "ABC", {"ABC@0,0"}},
        LayoutCase{"ExactWidthStaysOnOneLine", "ABCDEFGHIJ", {"ABCDEFGHIJ@0,0"}},
        LayoutCase{"WideNameContinuesAtLeftEdge",
                   "0123456789abcdefghijklmno",
                   {"0123456789@0,0", "abcdefghij@0,20", "klmno@0,40"}},
        LayoutCase{"CutCountsCharactersNotBytes", "éééééééééééé", {"éééééééééé@0,0", "éé@0,20"}},
        LayoutCase{"CharacterWiderThanThePageIsSetAlone", "AWB", {"A@0,0", "W@0,20", "B@0,40"}},
        LayoutCase{"TabToNextStop", "A\tB\tC", {"A@0,0", "B@80,0", "C@0,20"}},
        LayoutCase{"TabFromAStop", "ABCDEFGH\tI", {"ABCDEFGH@0,0", "I@0,20"}},
        LayoutCase{"TabAtLineStart", "\tB", {"B@80,0"}},
        LayoutCase{"LineFeedEndsTheLine", "AB\nCD", {"AB@0,0", "CD@0,20"}},
        LayoutCase{"FormFeedMidLine", "AB\fCD", {"AB@0,0", "page", "CD@0,0"}},
        LayoutCase{"CarriageReturnLeavesNoTrace", "A\rB\r", {"AB@0,0"}},
        LayoutCase{"OtherControlsAreDrawn", "A\x01\x1b", {"A\x01\x1b@0,0"}},
        LayoutCase{"LastLineBeforeThreshold", EightLineFeeds + "A", {"A@0,160"}},
        LayoutCase{"NewPageAfterThreshold", EightLineFeeds + "\nA", {"page", "A@0,0"}},
        LayoutCase{"WrapCanBeginAPage",
                   EightLineFeeds + "ABCDEFGHIJK",
                   {"ABCDEFGHIJ@0,160", "page", "K@0,0"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The recording surface with metrics far beyond any font or paper: the position must still
// move by the layout rules, never wrap around.
struct Metrics {
    // The defaults give the usual 20-dot advance and 80-dot stops, so a row names just the metric
    // it enlarges.
    int cellHeight = 18, averageCharWidth = 10;
};

class MetricsSurface : public testing::RecordingSurface {
  public:
    MetricsSurface(Record& record, Metrics metrics) : RecordingSurface(record), metrics_(metrics) {}
    int cellHeight() const override { return metrics_.cellHeight; }
    int averageCharWidth() const override { return metrics_.averageCharWidth; }

  private:
    Metrics metrics_;
};

class MetricsPrintSystem : public FakePrintSystem {
  public:
    explicit MetricsPrintSystem(Metrics metrics) : metrics_(metrics) {}
    // The surface writes to the inherited record, so the tests read it from the system as with the
    // plain fake.
    std::unique_ptr<PrintSurface> openSurface(const std::string&) override {
        return std::make_unique<MetricsSurface>(record, metrics_);
    }

  private:
    Metrics metrics_;
};

struct HugeMetricsCase {
    const char* name;
    Metrics metrics;
    std::string text;
    Record drawn;
};

class HugeMetrics : public ::testing::TestWithParam<HugeMetricsCase> {};

TEST_P(HugeMetrics, KeepTheTextOnThePage) {
    MetricsPrintSystem system(GetParam().metrics);
    Printer printer(system);
    PrintTextDevice device(printer);
    device.open();
    device.write(GetParam().text);
    device.close();

    Record expected{"begin:"};
    expected.insert(expected.end(), GetParam().drawn.begin(), GetParam().drawn.end());
    expected.push_back("end");
    EXPECT_EQ(system.record, expected);
}

// INT_MAX - 1 plus the 2 dots between lines already exceeds an int. INT_MAX / 2 gives an advance
// of 1073741825, which fits, but the threshold takes two of them, 2147483650, which do not.
// INT_MAX / 4 times eight characters puts the first tab stop out of range, so B wraps to the next
// line.
INSTANTIATE_TEST_SUITE_P(Cases, HugeMetrics,
                         ::testing::Values(HugeMetricsCase{"LineAdvancePastTheLargestInt",
                                                           {.cellHeight = INT_MAX - 1},
                                                           "A\nB",
                                                           {"A@0,0", "page", "B@0,0"}},
                                           HugeMetricsCase{"TwoLineAdvancesPastTheLargestInt",
                                                           {.cellHeight = INT_MAX / 2},
                                                           "A\nB",
                                                           {"A@0,0", "page", "B@0,0"}},
                                           HugeMetricsCase{"TabStopPastTheLargestInt",
                                                           {.averageCharWidth = INT_MAX / 4},
                                                           "A\tB",
                                                           {"A@0,0", "B@0,20"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PrintTextDevice, PiecesOfALineAreSetAsOneTextAndEndLineAdvances) {
    FakePrintSystem system;
    Printer printer(system);
    PrintTextDevice device(printer);
    device.open();
    device.write("3");
    device.write(":   ");
    device.endLine();
    device.write("x");
    device.close();
    EXPECT_EQ(system.record, (Record{"begin:", "3:   @0,0", "x@0,20", "end"}));
}

TEST(PrintTextDevice, WritingWhenNotOpenLeavesAnOutputErrorForCheck) {
    FakePrintSystem system;
    Printer printer(system);
    PrintTextDevice device(printer);
    device.write("A");
    try {
        device.check();
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "Erreur E/S 103");
    }
    // The first check clears the error as it throws it.
    EXPECT_NO_THROW(device.check()); // reported once
    EXPECT_TRUE(system.record.empty());
}

TEST(PrintTextDevice, DeviceLeftOpenDropsItsJob) {
    FakePrintSystem system;
    Printer printer(system);
    {
        // The inner scope destroys the device before the record is read. The pending "A" is never
        // drawn, and the job ends in "abort" instead of "end".
        PrintTextDevice device(printer);
        device.open();
        device.write("A");
    }
    EXPECT_EQ(system.record, (Record{"begin:", "abort"}));
    EXPECT_FALSE(printer.busy());
}

} // namespace
} // namespace octavue
