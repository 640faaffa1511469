// The open dialog's rows without the list that shows them: a listing's news taken in as the
// listing sends them, the entries made by the dialog meanwhile, and a folder listed again merged
// into the rows in one new order.
#include "folder_list.h"

#include <QLocale>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace octavue {
namespace {

const bool InFrench = [] {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return true;
}();

FolderEntry named(std::string name) {
    return {.name = std::move(name), .kind = EntryKind::File};
}

FolderEntry stated(std::string name, std::int64_t size) {
    return {.name = std::move(name), .kind = EntryKind::File, .size = size, .stated = true};
}

ListingNews namesCome(std::vector<std::string> names, bool listed = false) {
    ListingNews news;
    for (std::string& name : names) news.added.push_back(named(std::move(name)));
    news.listed = listed;
    return news;
}

std::vector<std::string> rowNames(const FolderList& list) {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < list.rowCount(); ++row) names.push_back(list.entry(row).name);
    return names;
}

// Takes the news as the model does: rows due are shown, an order due is made here.
NewsTaken give(FolderList& list, ListingNews news) {
    const NewsTaken taken = list.take(news);
    if (taken.showRows && list.waitingRows() > 0) list.showWaiting();
    if (taken.orderDue)
        if (const auto job = list.nextOrder())
            list.takeOrder(orderRows(job->rows, job->how, job->names), job->ordered(), {});
    return taken;
}

// A folder listed whole, ordered by name: a, b, c.
FolderList listedFolder() {
    FolderList list("/f");
    give(list, namesCome({"c", "a", "b"}, true));
    ListingNews end;
    end.ended = true;
    give(list, std::move(end));
    return list;
}

// Statuses name their entry by its index in the listing: an entry the dialog made while the
// folder was listed holds a place the listing does not count, and its own listing later on
// neither doubles its row nor moves the statuses after it.
TEST(FolderList, StatusesFindTheirEntriesPastOnesMadeHere) {
    FolderList list("/f");
    give(list, namesCome({"a", "b"}));
    EXPECT_EQ(list.addMade("made", EntryKind::Folder), 2);
    give(list, namesCome({"c", "made"}, true));
    ListingNews statuses;
    statuses.stated = {{0, stated("a", 1)}, {2, stated("c", 3)}, {3, stated("made", 4)}};
    statuses.ended = true;
    give(list, std::move(statuses));

    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"made", "a", "b", "c"}));
    EXPECT_EQ(list.entry(1).size, 1);
    EXPECT_EQ(list.entry(3).size, 3);
    EXPECT_FALSE(list.entry(2).stated);
    EXPECT_TRUE(list.ended());
}

// Listed again, the folder's rows change once, when it is listed whole: until then the list
// shows the rows it had.
TEST(FolderList, AListingAgainChangesTheRowsOnceWhole) {
    FolderList list = listedFolder();
    list.startRelisting();
    EXPECT_FALSE(list.ended());
    const NewsTaken part = give(list, namesCome({"d", "a"}, true));
    EXPECT_FALSE(part.showRows || part.orderDue);
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"a", "b", "c"}));

    const int madeRow = list.addMade("new folder", EntryKind::Folder);
    EXPECT_EQ(list.entry(std::size_t(madeRow)).name, "new folder");
    ListingNews end;
    end.ended = true;
    const NewsTaken whole = list.take(end);
    ASSERT_TRUE(whole.orderDue);
    const auto job = list.nextOrder();
    ASSERT_TRUE(job && job->replaces);
    const int rowOfA = list.rowOf("a");
    const int rowOfB = list.rowOf("b");
    const std::vector<int> moved = list.takeOrder(orderRows(job->rows, job->how, job->names),
                                                  job->ordered(), {{rowOfA, rowOfB}});

    // b is gone, d has come, and the folder made meanwhile, which the listing did not see,
    // stays (folders first).
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"new folder", "a", "d"}));
    EXPECT_EQ(moved, (std::vector<int>{1, -1}));
    EXPECT_FALSE(list.relisting());
    EXPECT_TRUE(list.ended());
}

TEST(FolderList, AFolderGoneWhenListedAgainIsToBeListedAfresh) {
    FolderList list = listedFolder();
    list.startRelisting();
    ListingNews failed;
    failed.ended = true;
    failed.error = ENOENT;
    EXPECT_TRUE(list.take(failed).listFailed);
}

// An order asked for while one is made waits for it, and comes after it; names listed while
// it was made stay after the rows it ordered, as they came.
TEST(FolderList, AnOrderWhileOneIsMadeComesAfterIt) {
    FolderList list("/f");
    ListingNews names = namesCome({"c", "b"});
    list.take(names);
    auto first = list.nextOrder();
    ASSERT_TRUE(first);
    list.orderingOffThread();
    EXPECT_FALSE(list.nextOrder());
    EXPECT_TRUE(list.orderAgain());
    ListingNews more = namesCome({"a"});
    list.take(more);
    list.takeOrder(orderRows(first->rows, first->how, first->names), first->ordered(), {});

    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"b", "c", "a"}));
    const auto again = list.nextOrder();
    ASSERT_TRUE(again);
    list.takeOrder(orderRows(again->rows, again->how, again->names), again->ordered(), {});
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"a", "b", "c"}));
}

// An entry gone leaves its row and the completions, and a rename keeps the row on its entry.
TEST(FolderList, GoneAndRenamedEntriesKeepTheirRowsStraight) {
    FolderList list = listedFolder();
    const auto row = list.takeOut("b");
    ASSERT_EQ(row, 1);
    list.dropRow(*row);
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.completionCount(), 2u);
    EXPECT_EQ(list.takeOut("b"), std::nullopt);

    EXPECT_EQ(list.rename("c", "aa"), 1);
    EXPECT_EQ(list.rowOf("aa"), 1);
    EXPECT_EQ(list.names(), nullptr); // the name order no longer holds
    EXPECT_EQ(list.rename("zz", "y"), std::nullopt);
}

} // namespace
} // namespace octavue
