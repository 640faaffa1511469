/*
 * Checks how columnWidths shares a given room among columns, each row of the table being one Case
 * run as a test of its own.
 */
#include "column_widths.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace octavue;

namespace {

struct Case {
    const char* name;
    std::vector<ColumnNeed> columns;
    int room;
    std::vector<int> widths;
};

class ColumnWidthsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ColumnWidthsTest, SharesTheRoom) {
    const Case& c = GetParam();
    const std::vector<int> widths = columnWidths(c.columns, c.room);
    EXPECT_EQ(widths, c.widths);
    // At most, not equal: with no columns the sum is 0 in a room of 100.
    EXPECT_LE(std::accumulate(widths.begin(), widths.end(), 0), std::max(0, c.room));
}

// Name, size, type, date, as the open dialog's list has them.
const std::vector<ColumnNeed> List = {{300, 100}, {140, 140}, {200, 80}, {260, 180}};

// With List at 620, the wanted widths are 280 over: the first column gives 200 and reaches its
// least, and the other 80 is split 48 to 32, in proportion to the 120 and 80 that the third and
// fourth can give.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColumnWidthsTest,
    ::testing::Values(Case{"RoomToSpareGoesToTheFirst", List, 1000, {400, 140, 200, 260}},
                      Case{"JustEnough", List, 900, {300, 140, 200, 260}},
                      Case{"TheFirstGivesWayFirst", List, 800, {200, 140, 200, 260}},
                      Case{"ThenTheOthersByWhatEachCanGive", List, 620, {100, 140, 152, 228}},
                      Case{"EveryColumnAtItsLeast", List, 500, {100, 140, 80, 180}},
                      Case{"BelowTheLeastsAllAreCut", List, 250, {50, 70, 40, 90}},
                      Case{"NoRoom", List, 0, {0, 0, 0, 0}},
                      Case{"ALeastAboveItsWidthHoldsNoMore", {{50, 80}, {60, 90}}, 80, {36, 44}},
                      Case{"NoColumns", {}, 100, {}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
