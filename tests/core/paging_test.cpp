#include "counting_bytes.h"
#include "dump_line.h"
#include "paging.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

TEST(FirstPage, LengthHeadingAndButtons) {
    struct Case {
        std::int32_t size, length;
        const char* heading;
        bool next;
    } cases[] = {
        {0, 0, "0 octets", false},
        {300, 300, "300 octets", false},
        {512, 512, "512 octets", false},
        {513, 512, "Affichage des 512 premiers octets", true},
        {1300, 512, "Affichage des 512 premiers octets", true},
    };
    for (const Case& c : cases) {
        const FirstPage page = firstPageOf(c.size);
        EXPECT_EQ(page.length, c.length) << c.size;
        EXPECT_EQ(page.heading, c.heading) << c.size;
        EXPECT_FALSE(page.buttons.previousEnabled) << c.size;
        EXPECT_EQ(page.buttons.nextEnabled, c.next) << c.size;
    }
}

enum class Move { Start, Previous, Next, End };

struct Step {
    Move move;
    std::int32_t start, bytes; // the page that the move sets up
    bool previous, next;       // the button states after it
};

struct Road {
    const char* name;
    std::int32_t size;
    std::vector<Step> steps;
};

// Opens a file of `size` bytes, shows the first page, then makes each move and renders the
// page it sets up, checking where that page lies and what the buttons say.
void drive(const Road& road) {
    MemoryStream data = MemoryStream::fromBytes(testing::countingBytes(std::size_t(road.size)));
    const FirstPage first = firstPageOf(data.size());
    PageButtons buttons = first.buttons;
    cutPage(data, first.length, {});
    PageState state{.PageBytes = 99, .LastPageBytes = 99}; // left over from an earlier file

    for (std::size_t i = 0; i < road.steps.size(); ++i) {
        const Step& step = road.steps[i];
        switch (step.move) {
        case Move::Start:
            moveToStart(data, state, buttons);
            break;
        case Move::Previous:
            movePrevious(data, state, buttons);
            break;
        case Move::Next:
            moveNext(data, state, buttons);
            break;
        case Move::End:
            moveToEnd(data, state, buttons);
            break;
        }
        SCOPED_TRACE(std::string(road.name) + ", step " + std::to_string(i));
        EXPECT_EQ(data.position(), step.start);
        EXPECT_EQ(state.PageBytes, step.bytes);
        EXPECT_EQ(state.LastPageBytes, step.bytes);
        EXPECT_EQ(buttons.previousEnabled, step.previous);
        EXPECT_EQ(buttons.nextEnabled, step.next);
        cutPage(data, state.PageBytes, {});
    }
}

TEST(PageMoves, Roads) {
    using enum Move;
    const Road roads[] = {
        {"empty file", 0, {{Start, 0, 0, false, false}, {End, 0, 0, false, false}}},
        {"one page exactly",
         512,
         {{End, 512, 0, false, false}, {Start, 0, 512, false, false}, {End, 512, 0, false, false}}},
        {"513 bytes", 513, {{Next, 512, 1, true, false}, {Previous, 0, 512, false, true}}},
        {"1024 bytes",
         1024,
         {{End, 1024, 0, true, false},
          {Previous, 512, 512, true, true},
          {Next, 1024, 0, true, false}}},
        {"1300 bytes forward",
         1300,
         {{Next, 512, 512, true, true}, {Next, 1024, 276, true, false}}},
        {"1300 bytes backward",
         1300,
         {{End, 1024, 276, true, false},
          {Previous, 512, 512, true, true},
          {Previous, 0, 512, false, true}}},
        {"back to the start",
         1300,
         {{Next, 512, 512, true, true},
          {Start, 0, 512, false, true},
          {End, 1024, 276, true, false}}},
    };
    for (const Road& road : roads) drive(road);
}

TEST(PageMoves, PreviousNearTheStartLandsOnZero) {
    // "Fin fichier" then "Début fichier" on a 600-byte file leaves LastPageBytes at 512, so
    // stepping back from the end of the first page would go below 0.
    MemoryStream data = MemoryStream::fromBytes(testing::countingBytes(600));
    PageState state;
    PageButtons buttons;
    moveToStart(data, state, buttons);
    data.seek(100, SeekOrigin::Begin);
    movePrevious(data, state, buttons);
    EXPECT_EQ(data.position(), 0);
    EXPECT_FALSE(buttons.previousEnabled);
    EXPECT_TRUE(buttons.nextEnabled);
}

} // namespace
} // namespace octavue
