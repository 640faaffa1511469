/*
 * Checks the page arithmetic: what the first page holds, where each of the four moves lands and
 * which buttons it leaves enabled. Written-out roads check known positions, and random roads
 * compare the moves with a second implementation that works on a stream. There a move sets the
 * position and counters first, and a read of PageBytes then carries the position to the end of the
 * page. The next move counts from that end, so the two steps can't be swapped.
 */
#include "paging.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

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
        const PageState opened = openedState({}, c.size);
        // The position is the end of the page shown, not its start; the moves count from there.
        EXPECT_EQ(opened.position, c.length) << c.size;
        EXPECT_FALSE(opened.buttons.previousEnabled) << c.size;
        EXPECT_EQ(opened.buttons.nextEnabled, c.next) << c.size;
    }
}

// compareRandomRoads draws a number from 0 to 3 and casts it to Move, so a new enumerator needs a
// wider draw there.
enum class Move { Start, Previous, Next, End };

PageState applyMove(Move move, const PageState& state, std::int32_t size) {
    switch (move) {
    case Move::Start:
        return moveToStart(state, size);
    case Move::Previous:
        return movePrevious(state, size);
    case Move::Next:
        return moveNext(state, size);
    case Move::End:
        break;
    }
    // End is returned here, outside the switch, so that every path gives a value.
    return moveToEnd(state, size);
}

struct Step {
    Move move;
    // A page may hold 0 bytes: End on a size that is a multiple of 512 starts at the size itself.
    std::int32_t start, bytes; // the page that the move sets up
    bool previous, next;       // the button states after it
};

struct Road {
    const char* name;
    std::int32_t size;
    std::vector<Step> steps;
};

// Opens a file of `size` bytes, shows the first page, then makes each move, checking where
// the page it sets up lies and what the buttons say.
void drive(const Road& road) {
    // Counters left over from an earlier file: opening does not set them.
    PageState state = openedState({.PageBytes = 99, .LastPageBytes = 99, .buttons = {}}, road.size);
    // The leftover 99 must not show in a road's first step. Every road begins with Start, Next or
    // End, whose expected bytes owe nothing to it.
    EXPECT_EQ(state.PageBytes, 99);
    for (std::size_t i = 0; i < road.steps.size(); ++i) {
        const Step& step = road.steps[i];
        state = applyMove(step.move, state, road.size);
        SCOPED_TRACE(std::string(road.name) + ", step " + std::to_string(i));
        EXPECT_EQ(state.start, step.start);
        EXPECT_EQ(state.position, step.start + step.bytes);
        EXPECT_EQ(state.PageBytes, step.bytes);
        EXPECT_EQ(state.LastPageBytes, step.bytes);
        EXPECT_EQ(state.buttons.previousEnabled, step.previous);
        EXPECT_EQ(state.buttons.nextEnabled, step.next);
    }
}

TEST(PageMoves, Roads) {
    using enum Move;
    // In "1300 bytes backward", End shows the tail 1300 % 512 = 276 from 1024. Previous then goes
    // from 1300 back over 276 + 512 to 512, and again from 1024 back over 512 + 512 to 0.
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
    // The page on show ends at 100 while "Précédents" steps back by 512 more than the last
    // page: the position would go below 0.
    const PageState state = movePrevious(
        {.start = 0, .position = 100, .PageBytes = 100, .LastPageBytes = 512, .buttons = {}}, 600);
    // 100 − 512 − 512 is below 0, so the page starts at 0 and is a full one.
    EXPECT_EQ(state.start, 0);
    EXPECT_EQ(state.position, 512);
    EXPECT_FALSE(state.buttons.previousEnabled);
    EXPECT_TRUE(state.buttons.nextEnabled);
}

TEST(PageMoves, HeadingGivesTheRangeShown) {
    EXPECT_EQ(laterPageHeading(moveNext(openedState({}, 1300), 1300)),
              "Affichage des octets 512 à 1024");
    // 1024 is a multiple of 512, so the last page is empty and both ends of its range are the
    // same.
    EXPECT_EQ(laterPageHeading(moveToEnd({}, 1024)), "Affichage des octets 1024 à 1024");
}

// The moves as they were first written: over a stream whose position the page render
// advances. The pure moves must give the same pages and buttons on any sequence.
namespace reference {

struct Stream {
    std::int32_t size = 0, position = 0;
    // A read stops at the end of the stream and never moves the position back: at 1024 of 1300,
    // reading 512 ends at 1300.
    void read(std::int32_t count) {
        position = std::max(position, std::min(position + count, size));
    }
};

// PageBytes is how much the read after a move asks for; LastPageBytes is how far movePrevious
// steps back over the page on show.
struct Counters {
    std::int32_t PageBytes = 0, LastPageBytes = 0;
};

void moveToStart(Stream& data, Counters& state, PageButtons& buttons) {
    data.position = 0;
    state.LastPageBytes = std::min(data.size, PageSize);
    state.PageBytes = state.LastPageBytes;
    buttons.previousEnabled = false;
    // The button is only switched on here; for a file of at most one page it keeps its earlier
    // state.
    if (data.size > PageSize) buttons.nextEnabled = true;
}

void movePrevious(Stream& data, Counters& state, PageButtons& buttons) {
    // From the end of the page on show, going back over that page and one more gives the start of
    // the one before. The sum is made in 64 bits so that a target below 0 is seen before the
    // position is set.
    const std::int64_t target = std::int64_t(data.position) - state.LastPageBytes - PageSize;
    data.position = target < 0 ? 0 : data.position - (state.LastPageBytes + PageSize);
    state.PageBytes = PageSize;
    state.LastPageBytes = PageSize;
    buttons.previousEnabled = data.position > 0;
    buttons.nextEnabled = true;
}

void moveNext(Stream& data, Counters& state, PageButtons& buttons) {
    const std::int32_t remaining = data.size - data.position;
    // Exactly 512 bytes left fill this page and leave nothing after it, so the button goes off.
    buttons.nextEnabled = remaining > PageSize;
    buttons.previousEnabled = true;
    state.PageBytes = std::min(remaining, PageSize);
    state.LastPageBytes = state.PageBytes;
}

void moveToEnd(Stream& data, Counters& state, PageButtons& buttons) {
    // On a multiple of 512 the tail is 0: the position becomes the size and the page is empty.
    const std::int32_t tail = data.size % PageSize;
    state.LastPageBytes = tail;
    state.PageBytes = tail;
    data.position = data.size - tail;
    buttons.nextEnabled = false;
    // As in moveToStart, a file of at most one page leaves this button as it was.
    if (data.size > PageSize) buttons.previousEnabled = true;
}

} // namespace reference

void compareRandomRoads(std::int32_t size, std::mt19937& random) {
    reference::Stream data{size, 0};
    // Both sides start from the same leftover 77, because a road may begin with Previous, which
    // reads LastPageBytes.
    reference::Counters counters{77, 77};
    PageButtons buttons{false, size > PageSize};
    data.read(std::min(size, PageSize)); // the first page
    PageState state = openedState({.PageBytes = 77, .LastPageBytes = 77, .buttons = {}}, size);

    std::uniform_int_distribution<int> pick(0, 3);
    for (int step = 0; step < 40; ++step) {
        const auto move = Move(pick(random));
        switch (move) {
        case Move::Start:
            reference::moveToStart(data, counters, buttons);
            break;
        case Move::Previous:
            reference::movePrevious(data, counters, buttons);
            break;
        case Move::Next:
            reference::moveNext(data, counters, buttons);
            break;
        case Move::End:
            reference::moveToEnd(data, counters, buttons);
            break;
        }
        // Taken before the read, which moves the position on to the end of the page.
        const std::int32_t start = data.position;
        data.read(counters.PageBytes);
        state = applyMove(move, state, size);
        // Compares the whole state, both buttons included, after each step, so a difference shows
        // at the move that caused it. A failed ASSERT ends this road only; the caller goes on with
        // the next.
        ASSERT_EQ(state, (PageState{start, data.position, counters.PageBytes,
                                    counters.LastPageBytes, buttons}))
            << "size " << size << ", step " << step << ", move " << int(move);
    }
}

TEST(PageMoves, SameAsTheStreamMovesOnRandomRoads) {
    // One generator with a fixed seed serves all the roads: they differ from each other, yet a
    // failing one comes back on the next run.
    std::mt19937 random(20261215);
    std::vector<std::int32_t> sizes;
    // Every size up to past four pages (4 × 512 = 2048), then those around eight pages, 4096.
    for (std::int32_t size = 0; size <= 2100; ++size) sizes.push_back(size);
    for (std::int32_t size = 4095; size <= 4097; ++size) sizes.push_back(size);
    for (const std::int32_t size : sizes)
        for (int road = 0; road < 20; ++road) compareRandomRoads(size, random);
}

} // namespace
} // namespace octavue
