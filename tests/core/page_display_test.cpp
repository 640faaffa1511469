/*
 * Drives the page rendering against recording panes and checks the text of both lists and what was
 * drawn on the canvas. OpenFile goes through the opening of a file up to its first page; the tests
 * then read the recorders, or go on with the move functions and ShowPage. The order matters: a
 * render reads from the stream's current position and leaves it after the page, so a move or a
 * seek has to come before the next ShowPage.
 */
#include "counting_bytes.h"
#include "page_display.h"
#include "pane_recorders.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

using testing::RecordingPanes;

// What the open command does up to the first page, with `size` counting bytes as the file's
// contents: prepare, clear, render.
struct OpenFile {
    std::string path;
    MemoryStream data;
    RecordingPanes panes;
    FirstPage first;

    explicit OpenFile(std::size_t size, const std::string& name = "sample.bin")
        : path("/home/u/" + name), data(MemoryStream::fromBytes(testing::countingBytes(size))) {
        prepareCharPane(panes.panes, FirstPagePoints);
        panes.memo1.clear();
        first = firstPageOf(data.size());
        renderFirstPage(panes.panes, path, data, first, {});
    }
};

std::vector<int> drawnYs(const testing::RecordingCanvas& canvas) {
    std::vector<int> ys;
    for (const auto& d : canvas.drawn) ys.push_back(d.y);
    return ys;
}

TEST(PageDisplay, FirstPageListing) {
    OpenFile file(20);
    const auto& memo1 = file.panes.memo1.lines;
    // Three headings, then 20 bytes cut by 16: one full line and one of 4.
    ASSERT_EQ(memo1.size(), 5u);
    EXPECT_EQ(memo1[0], "sample.bin");
    EXPECT_EQ(memo1[1], "20 octets");
    EXPECT_EQ(memo1[2], "---------------");
    EXPECT_EQ(memo1[3], "00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F-");
    EXPECT_EQ(memo1[4], "10-11-12-13-");

    const auto& canvas = file.panes.canvas;
    EXPECT_EQ(canvas.fontName, "Terminal");
    EXPECT_EQ(drawnYs(canvas), (std::vector<int>{0, 13, 26, 39, 52}));
    for (const auto& d : canvas.drawn) {
        EXPECT_EQ(d.x, 0);
        EXPECT_EQ(d.points, 11);
    }
    EXPECT_TRUE(canvas.drawn[3].chars);
    EXPECT_FALSE(canvas.drawn[0].chars);

    // The hidden list holds what the character pane shows, line for line.
    const auto& memo2 = file.panes.memo2.lines;
    ASSERT_EQ(memo2.size(), memo1.size());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(memo2[i], memo1[i]);
    // Each byte takes two columns, and 0x00 to 0x13 are control codes shown as spaces, so 16 bytes
    // give 32 spaces and 4 give 8.
    EXPECT_EQ(memo2[3], std::string(32, ' '));
    EXPECT_EQ(memo2[4], std::string(8, ' '));
}

TEST(PageDisplay, PrepareFillsTheCurrentSurfaceWhite) {
    OpenFile file(0);
    const auto& canvas = file.panes.canvas;
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.fills[0].right, 222);
    EXPECT_EQ(canvas.fills[0].bottom, 478);
    EXPECT_EQ(canvas.brush, (Rgb{255, 255, 255}));
    // Three headings and one empty dump line, which draws nothing.
    EXPECT_EQ(file.panes.memo1.lines.size(), 4u);
    EXPECT_EQ(file.panes.memo1.lines[1], "0 octets");
    EXPECT_EQ(drawnYs(canvas), (std::vector<int>{0, 13, 26}));
    EXPECT_EQ(file.panes.memo2.lines.size(), 4u);
}

TEST(PageDisplay, FullPageHas36LinesAndDrawsNoEmptyLastLine) {
    OpenFile file(512);
    EXPECT_EQ(file.panes.memo1.lines.size(), 36u);
    EXPECT_EQ(file.panes.memo1.lines.back(), "");
    EXPECT_EQ(file.panes.memo2.lines.size(), 36u);
    // Three headings and 32 full lines drawn, the last at 39 + 13 × 31; the empty 33rd, which
    // would fall at 455, draws nothing.
    EXPECT_EQ(file.panes.canvas.drawn.size(), 3u + 32u);
    EXPECT_EQ(file.panes.canvas.drawn.back().y, 39 + 13 * 31);
}

TEST(PageDisplay, OverviewRoadOf1300Bytes) {
    OpenFile file(1300, "road.dat");
    auto& panes = file.panes;
    EXPECT_EQ(panes.memo1.lines[0], "road.dat");
    EXPECT_EQ(panes.memo1.lines[1], "Affichage des 512 premiers octets");
    EXPECT_EQ(panes.memo1.lines.size(), 36u);
    EXPECT_TRUE(file.first.buttons.nextEnabled);
    EXPECT_FALSE(file.first.buttons.previousEnabled);

    PageState state;
    PageButtons buttons = file.first.buttons;
    struct Expected {
        const char* heading;
        // From 1024 to 1300 there are 276 bytes: 17 full lines and one of 4, which with the three
        // headings make 21. That last line starts at byte 1296, whose counting value is 0x10 (1296
        // - 5 × 256 = 16).
        std::size_t lines;
        const char* last;
    } pages[] = {
        {"Affichage des octets 512 à 1024", 36, ""},
        {"Affichage des octets 1024 à 1300", 21, "10-11-12-13-"},
    };
    for (const Expected& page : pages) {
        // The move comes first: it sets the stream position and the state.PageBytes that ShowPage
        // then works from.
        moveNext(file.data, state, buttons);
        ShowPage(panes.panes, file.path, file.data, state.PageBytes, {});
        EXPECT_EQ(panes.memo1.lines[0], "road.dat");
        EXPECT_EQ(panes.memo1.lines[1], page.heading);
        EXPECT_EQ(panes.memo1.lines.size(), page.lines);
        EXPECT_EQ(panes.memo1.lines.back(), page.last);
        EXPECT_EQ(panes.memo2.lines.size(), page.lines);
        // The first page was drawn at 11 points, so a front entry at 10 shows that its lines are
        // no longer in the record.
        EXPECT_EQ(panes.canvas.drawn.front().points, 10);
        // Fills add up over the pages: one from the opening and one for each ShowPage, so 2, then
        // 3. The index comes from the address of page, which must therefore stay a reference into
        // pages.
        EXPECT_EQ(panes.canvas.fills.size(), 1u + (&page - pages + 1));
    }
    EXPECT_FALSE(buttons.nextEnabled);
    EXPECT_TRUE(buttons.previousEnabled);
    EXPECT_EQ(file.data.position(), 1300);

    // Back to the start: still 10 points, headed with the range.
    moveToStart(file.data, state, buttons);
    ShowPage(panes.panes, file.path, file.data, state.PageBytes, {});
    EXPECT_EQ(panes.memo1.lines[1], "Affichage des octets 0 à 512");
    EXPECT_EQ(panes.canvas.drawn.back().points, 10);
}

TEST(PageDisplay, OptionsAreReadAtEveryRender) {
    const std::string path = "/home/u/mixed";
    MemoryStream data = MemoryStream::fromBytes(std::vector<std::uint8_t>{0x00, 0x0A, 0x41, 0xFF});
    struct Case {
        DisplayOptions options;
        const char* codes;
        const char* chars;
    } cases[] = {
        {{CodeBase::Hexadecimal, CharFilter::HideControls}, "00-0A-41-FF-", "    A \xFF "},
        {{CodeBase::Decimal, CharFilter::ShowAll}, "0-10-65-255-", "  \n A \xFF "},
    };
    for (const Case& c : cases) {
        RecordingPanes panes;
        // Both cases share one stream, and a render leaves it at the end; without the seek the
        // second case would find no bytes left.
        data.seek(0, SeekOrigin::Begin);
        ShowPage(panes.panes, path, data, 4, c.options);
        EXPECT_EQ(panes.memo1.lines[3], c.codes);
        // Two columns a byte: 0x0A becomes two spaces when controls are hidden, but a line feed
        // and a space when all are shown; 0x00 is a space in both.
        EXPECT_EQ(panes.memo2.lines[3], c.chars);
        EXPECT_EQ(panes.canvas.drawn[3].text, c.chars);
    }
}

} // namespace
} // namespace octavue
