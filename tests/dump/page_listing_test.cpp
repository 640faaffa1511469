/*
 * Checks the text of a page, three headings and then dump lines, and how showListing puts it on
 * two panes: code lines into a memo, character lines onto a canvas. Recording panes keep what they
 * are given, so the tests can read back lines, heights, point sizes and fills. A first page comes
 * from firstPageListing; later ones need a PageState, mostly made by the page moves, which tells
 * laterPageListing the range to list.
 */
#include "counting_bytes.h"
#include "page_display.h"
#include "page_listing.h"
#include "pane_recorders.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

using testing::RecordingPanes;

// The heights stay in drawing order, so one comparison checks the spacing, the order and that
// nothing more was drawn.
std::vector<int> drawnYs(const testing::RecordingCanvas& canvas) {
    std::vector<int> ys;
    for (const auto& d : canvas.drawn) ys.push_back(d.y);
    return ys;
}

// The first page of a file of `size` counting bytes, shown on recording panes.
struct FirstPageShown {
    // Must stay declared before listing: members are initialized in this order, and
    // firstPageListing reads these bytes.
    std::vector<std::uint8_t> bytes;
    PageListing listing;
    RecordingPanes panes;

    explicit FirstPageShown(std::size_t size, const std::string& path = "/tmp/dir/sample.bin")
        : bytes(testing::countingBytes(size)), listing(firstPageListing(path, bytes, {})) {
        showListing(panes.panes, listing);
    }
};

TEST(PageDisplay, FirstPageListing) {
    FirstPageShown file(20);
    const auto& memo1 = file.panes.memo1.lines;
    ASSERT_EQ(memo1.size(), 5u);
    EXPECT_EQ(memo1[0], "sample.bin"); // the name, never its folder
    EXPECT_EQ(memo1[1], "20 octets");
    EXPECT_EQ(memo1[2], "---------------");
    EXPECT_EQ(memo1[3], "00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F-");
    EXPECT_EQ(memo1[4], "10-11-12-13-");

    const auto& canvas = file.panes.canvas;
    // Lines are 13 apart, headings included, so the fifth lies at 4 × 13 = 52.
    EXPECT_EQ(drawnYs(canvas), (std::vector<int>{0, 13, 26, 39, 52}));
    for (const auto& d : canvas.drawn) {
        EXPECT_EQ(d.x, 0);
        EXPECT_EQ(d.points, 11);
    }
    // Index 3 is the first dump line, after the three headings; only dump lines are marked as
    // chars.
    EXPECT_TRUE(canvas.drawn[3].chars);
    EXPECT_FALSE(canvas.drawn[0].chars);

    // The character list holds what the character pane shows, line for line.
    ASSERT_EQ(file.listing.lineCount(), int(memo1.size()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(file.listing.charLine(i), memo1[std::size_t(i)]);
    // Bytes 0 to 19 are all control characters, hidden by the default options, so each gives two
    // blanks: 32 for the full line, 8 for the four bytes left.
    EXPECT_EQ(file.listing.charLine(3), std::string(32, ' '));
    EXPECT_EQ(file.listing.charLine(4), std::string(8, ' '));
    for (std::size_t i = 0; i < canvas.drawn.size(); ++i)
        EXPECT_EQ(canvas.drawn[i].text, file.listing.charLine(int(i)));
}

// Both panes show a name that is not UTF-8 readably, each undecodable byte as U+FFFD, on the
// first page and the later ones.
TEST(PageDisplay, NameNotInUtf8ShowsReadably) {
    const std::string path = "/tmp/d\xE9j\xE0/caf\xE9.bin", shown = "caf\xEF\xBF\xBD.bin";
    FirstPageShown file(600, path);
    EXPECT_EQ(file.panes.memo1.lines.at(0), shown);
    EXPECT_EQ(file.panes.canvas.drawn.at(0).text, shown);
    // The second page of 600 bytes, set up by hand: it starts at 512 and holds 600 − 512 = 88.
    PageState next;
    next.start = 512;
    next.PageBytes = 88;
    EXPECT_EQ(laterPageListing(path, file.bytes, next, {}).codeLine(0), shown);
    EXPECT_EQ(laterPageListing(path, file.bytes, next, {}).charLine(0), shown);
}

TEST(PageDisplay, ShowingFillsTheCurrentSurfaceWhite) {
    FirstPageShown file(0);
    const auto& canvas = file.panes.canvas;
    ASSERT_EQ(canvas.fills.size(), 1u);
    // The fill reaches down to 478, past the last line of a full page, which is drawn at 442.
    EXPECT_EQ(canvas.fills[0].right, 222);
    EXPECT_EQ(canvas.fills[0].bottom, 478);
    EXPECT_EQ(canvas.brush, (Rgb{255, 255, 255}));
    // Three headings and one empty dump line, which draws nothing.
    EXPECT_EQ(file.panes.memo1.lines.size(), 4u);
    EXPECT_EQ(file.panes.memo1.lines[1], "0 octets");
    EXPECT_EQ(drawnYs(canvas), (std::vector<int>{0, 13, 26}));
    EXPECT_EQ(file.listing.lineCount(), 4);
}

TEST(PageDisplay, ShowingReplacesTheEarlierPage) {
    FirstPageShown file(600);
    const PageState next = moveNext(openedState({}, 600), 600);
    showListing(file.panes.panes, laterPageListing("sample.bin", file.bytes, next, {}));
    EXPECT_EQ(file.panes.memo1.lines.size(), 9u); // 88 bytes: 5 full lines and one of 8
    // Fills add up over both showings, while the drawings recorded are those of the latest page
    // alone: nine, without the 35 of the first.
    EXPECT_EQ(file.panes.canvas.fills.size(), 2u);
    EXPECT_EQ(drawnYs(file.panes.canvas), (std::vector<int>{0, 13, 26, 39, 52, 65, 78, 91, 104}));
}

TEST(PageDisplay, FullPageHas36LinesAndItsLastDrawnAt442) {
    FirstPageShown file(512);
    // Three headings and 512 / 16 + 1 = 33 dump lines, the last one empty. The memo keeps that
    // empty line though the canvas skips it.
    EXPECT_EQ(file.panes.memo1.lines.size(), 36u);
    EXPECT_EQ(file.panes.memo1.lines.back(), "");
    EXPECT_EQ(file.listing.lineCount(), 36);
    // 32 full lines drawn, the last at 39 + 13 × 31; the empty 33rd draws nothing.
    EXPECT_EQ(file.panes.canvas.drawn.size(), 35u);
    EXPECT_EQ(file.panes.canvas.drawn.back().y, 39 + 13 * 31);
}

TEST(PageDisplay, OverviewRoadOf1300Bytes) {
    FirstPageShown file(1300, "road.dat");
    auto& panes = file.panes;
    EXPECT_EQ(panes.memo1.lines[0], "road.dat");
    EXPECT_EQ(panes.memo1.lines[1], "Affichage des 512 premiers octets");
    EXPECT_EQ(panes.memo1.lines.size(), 36u);

    // The opened state stands at the end of the first page, position 512, so the first moveNext
    // sets up bytes 512 to 1024.
    PageState state = openedState({}, 1300);
    struct Expected {
        const char* heading;
        std::size_t lines;
        const char* last;
    } pages[] = {
        {"Affichage des octets 512 à 1024", 36, ""},
        {"Affichage des octets 1024 à 1300", 21, "10-11-12-13-"},
    };
    // The last page holds 1300 − 1024 = 276 bytes: 17 full lines and one of 4, which with the
    // headings makes 21.
    for (const Expected& page : pages) {
        state = moveNext(state, 1300);
        showListing(panes.panes, laterPageListing("road.dat", file.bytes, state, {}));
        EXPECT_EQ(panes.memo1.lines[0], "road.dat");
        EXPECT_EQ(panes.memo1.lines[1], page.heading);
        EXPECT_EQ(panes.memo1.lines.size(), page.lines);
        EXPECT_EQ(panes.memo1.lines.back(), page.last);
        // Later pages are drawn at 10 points, the first page at 11.
        EXPECT_EQ(panes.canvas.drawn.front().points, 10);
    }
    EXPECT_FALSE(state.buttons.nextEnabled);
    EXPECT_TRUE(state.buttons.previousEnabled);

    // Back to the start: still 10 points, headed with the range.
    state = moveToStart(state, 1300);
    showListing(panes.panes, laterPageListing("road.dat", file.bytes, state, {}));
    EXPECT_EQ(panes.memo1.lines[1], "Affichage des octets 0 à 512");
    EXPECT_EQ(panes.memo1.lines[3], "00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F-");
    EXPECT_EQ(panes.canvas.drawn.back().points, 10);
}

TEST(PageDisplay, OptionsGiveTheCodesAndCharacters) {
    const std::vector<std::uint8_t> bytes{0x00, 0x0A, 0x41, 0xFF};
    // The listing takes its range from the state, so even a page at 0 needs one that says four
    // bytes.
    const PageState page = moveToStart({}, 4);
    struct Case {
        DisplayOptions options;
        const char* codes;
        const char* chars;
    } cases[] = {
        {{CodeBase::Hexadecimal, CharFilter::HideControls}, "00-0A-41-FF-", "    A \xFF "},
        {{CodeBase::Decimal, CharFilter::ShowAll}, "0-10-65-255-", "  \n A \xFF "},
    };
    // With controls hidden, 0x00 and 0x0A give four blanks in a row. With all shown, 0x0A goes to
    // the canvas as a raw line feed and its blank, still within one drawn line.
    for (const Case& c : cases) {
        RecordingPanes panes;
        const PageListing listing = laterPageListing("mixed", bytes, page, c.options);
        showListing(panes.panes, listing);
        EXPECT_EQ(panes.memo1.lines[3], c.codes);
        EXPECT_EQ(listing.charLine(3), c.chars);
        EXPECT_EQ(panes.canvas.drawn[3].text, c.chars);
        EXPECT_TRUE(panes.canvas.drawn[3].chars);
    }
}

} // namespace
} // namespace octavue
