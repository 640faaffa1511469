// The news box's contract with its owner: told once for each take, told at once when it starts
// listening after news came, and never once it has closed the box.
#include "news_box.h"

#include <gtest/gtest.h>
#include <vector>

namespace octavue {
namespace {

using Box = NewsBox<std::vector<int>>;

void post(Box& box, int news) {
    box.post([news](std::vector<int>& all) { all.push_back(news); });
}

TEST(NewsBox, ToldOnceForEachTake) {
    int told = 0;
    Box box([&told] { ++told; });
    post(box, 1);
    post(box, 2);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(box.take(), (std::vector<int>{1, 2}));
    post(box, 3);
    EXPECT_EQ(told, 2);
}

TEST(NewsBox, AListenerComingLateIsToldOfNewsWaiting) {
    Box box(nullptr);
    post(box, 1);
    int told = 0;
    box.listen([&told] { ++told; });
    EXPECT_EQ(told, 1);
    post(box, 2); // not taken yet: no second notice
    EXPECT_EQ(told, 1);
    EXPECT_EQ(box.take(), (std::vector<int>{1, 2}));

    Box empty(nullptr);
    empty.listen([&told] { ++told; });
    EXPECT_EQ(told, 1); // nothing waiting: nothing told
}

TEST(NewsBox, ClosedItTellsNoMore) {
    int told = 0;
    Box box([&told] { ++told; });
    box.close();
    post(box, 1);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(box.take(), (std::vector<int>{1})); // the news itself is still there
}

} // namespace
} // namespace octavue
