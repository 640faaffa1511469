// The folder listing's thread: names in batches, then statuses by index, failures by errno,
// changes on disk once listed, and letting go of a listing whose folder never answers.
#include "disk_workers.h"
#include "folder_listing.h"
#include "notices.h"
#include "path_lookup.h"
#include "slow_source.h"
#include "temp_dir.h"
#include "thread_count.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace octavue {
namespace {

using namespace std::chrono_literals;
using testing::Notices;
using testing::SlowSource;
using testing::TempDir;
using testing::threadCount;

// A listing as its owner sees it: the entries in the order they came, statuses put in place
// by their index.
struct Seen {
    std::vector<FolderEntry> entries;
    std::vector<FolderEntry> asNamed; // each entry as it was first handed out
    int nameTakes = 0;                // takes that brought names
    bool listed = false;
    bool ended = false;
    int error = 0;
    int changes = 0;
    bool statusOutOfPlace = false; // a status for an index not handed out, or given twice

    void add(ListingNews news) {
        if (!news.added.empty()) ++nameTakes;
        asNamed.insert(asNamed.end(), news.added.begin(), news.added.end());
        entries.insert(entries.end(), news.added.begin(), news.added.end());
        for (auto& [index, entry] : news.stated) {
            if (index >= entries.size() || entries[index].stated ||
                entries[index].name != entry.name)
                statusOutOfPlace = true;
            else
                entries[index] = std::move(entry);
        }
        listed = listed || news.listed;
        ended = ended || news.ended;
        error = news.error != 0 ? news.error : error;
        changes += news.changedOnDisk ? 1 : 0;
    }

    const FolderEntry* find(const std::string& name) const {
        const auto it = std::ranges::find(entries, name, &FolderEntry::name);
        return it == entries.end() ? nullptr : &*it;
    }
};

// Takes the news after each notice, as the dialog does, until `enough` holds; false when no
// notice came for 10 s.
bool gather(FolderListing& listing, const Notices& notices, Seen& seen,
            const std::function<bool(const Seen&)>& enough) {
    for (;;) {
        const int told = notices.count();
        seen.add(listing.take());
        if (enough(seen)) return true;
        if (!notices.waitPast(told)) return false;
    }
}

bool hasEnded(const Seen& seen) {
    return seen.ended;
}

void setModified(const std::filesystem::path& path, std::int64_t seconds) {
    const timespec times[2] = {{.tv_sec = seconds, .tv_nsec = 0},
                               {.tv_sec = seconds, .tv_nsec = 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(FolderLister, EveryNameAsItsBytesThenEachStatus) {
    TempDir folder;
    folder.write("caf\xE9.bin", {1, 2, 3});
    folder.write("\xFF\xFE\x80", {1});
    folder.write("\xC3\xA9t\xC3\xA9.bin", {});
    std::filesystem::create_directory(folder.path() / "d\xE9j\xE0");
    std::filesystem::create_symlink("gone", folder.path() / "dangling");
    std::filesystem::create_symlink("d\xE9j\xE0", folder.path() / "to folder");
    ASSERT_EQ(mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    setModified(folder.path() / "caf\xE9.bin", 1'000'000'000);

    Notices notices;
    FolderListing listing(folder.path().string(), notices.listener());
    Seen seen;
    ASSERT_TRUE(gather(listing, notices, seen, hasEnded));
    EXPECT_TRUE(seen.listed);
    EXPECT_EQ(seen.error, 0);
    EXPECT_FALSE(seen.statusOutOfPlace);
    ASSERT_EQ(seen.entries.size(), 7u);

    // Named: the kind the folder tells, links not known yet; nothing stated.
    struct Expected {
        const char* name;
        EntryKind named;
        EntryKind kind;
        std::int64_t size;
        bool dangling;
    } expected[] = {
        {"caf\xE9.bin", EntryKind::File, EntryKind::File, 3, false},
        {"\xFF\xFE\x80", EntryKind::File, EntryKind::File, 1, false},
        {"\xC3\xA9t\xC3\xA9.bin", EntryKind::File, EntryKind::File, 0, false},
        {"d\xE9j\xE0", EntryKind::Folder, EntryKind::Folder, 0, false},
        {"dangling", EntryKind::Other, EntryKind::Other, 0, true},
        {"to folder", EntryKind::Other, EntryKind::Folder, 0, false},
        {"pipe", EntryKind::Fifo, EntryKind::Fifo, 0, false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto named = std::ranges::find(seen.asNamed, e.name, &FolderEntry::name);
        ASSERT_NE(named, seen.asNamed.end());
        EXPECT_FALSE(named->stated);
        EXPECT_EQ(named->kind, e.named);
        const FolderEntry* entry = seen.find(e.name);
        EXPECT_TRUE(entry->stated);
        EXPECT_EQ(entry->kind, e.kind);
        EXPECT_EQ(entry->size, e.size);
        EXPECT_EQ(entry->danglingLink, e.dangling);
    }
    EXPECT_EQ(seen.find("caf\xE9.bin")->modified, 1'000'000'000);
}

// The first batch comes while the rest is still being read: the worker is held in its first
// notice, and what the owner takes then is not the whole folder.
TEST(FolderLister, ThousandsOfNamesComeInBatches) {
    TempDir folder;
    constexpr int Count = 20000; // enough that the rest takes the worker a while
    for (int i = 0; i < Count; ++i) std::ofstream(folder.path() / ("name-" + std::to_string(i)));

    Notices notices(/*holdFirst=*/true);
    FolderListing listing(folder.path().string(), notices.listener());
    ASSERT_TRUE(notices.waitPast(0));
    notices.release();
    Seen seen;
    seen.add(listing.take());
    EXPECT_FALSE(seen.listed);
    EXPECT_GT(seen.entries.size(), 0u);
    EXPECT_LT(seen.entries.size(), std::size_t(Count));

    ASSERT_TRUE(gather(listing, notices, seen, hasEnded));
    EXPECT_GE(seen.nameTakes, 2);
    EXPECT_FALSE(seen.statusOutOfPlace);
    ASSERT_EQ(seen.entries.size(), std::size_t(Count));
    EXPECT_TRUE(std::ranges::all_of(seen.entries, &FolderEntry::stated));
    std::vector<std::string> names;
    for (const FolderEntry& entry : seen.entries) names.push_back(entry.name);
    std::ranges::sort(names);
    EXPECT_EQ(std::ranges::unique(names).begin(), names.end());
}

struct Unlistable {
    const char* what;
    std::string (*make)(const TempDir&);
    int error;
};

void expectEndsWith(const std::string& folder, int error) {
    Notices notices;
    FolderListing listing(folder, notices.listener());
    Seen seen;
    ASSERT_TRUE(gather(listing, notices, seen, hasEnded));
    EXPECT_EQ(seen.error, error);
    EXPECT_FALSE(seen.listed);
    EXPECT_TRUE(seen.entries.empty());
    EXPECT_EQ(seen.changes, 0);
}

TEST(FolderLister, AFolderThatCannotBeListedEndsWithWhy) {
    const Unlistable rows[] = {
        {"missing", [](const TempDir& d) { return (d.path() / "missing").string(); }, ENOENT},
        {"a file", [](const TempDir& d) { return d.write("file.bin", {1}); }, ENOTDIR},
        {"under a file", [](const TempDir& d) { return d.write("file.bin", {1}) + "/inside"; },
         ENOTDIR},
        {"a dangling link",
         [](const TempDir& d) {
             std::filesystem::create_symlink("gone", d.path() / "dangling");
             return (d.path() / "dangling").string();
         },
         ENOENT},
    };
    for (const Unlistable& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        expectEndsWith(row.make(dir), row.error);
    }
}

TEST(FolderLister, AFolderWithoutAccessEndsWithEACCES) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "closed");
    std::filesystem::permissions(dir.path() / "closed", std::filesystem::perms::none);
    expectEndsWith((dir.path() / "closed").string(), EACCES);
}

struct Change {
    const char* what;
    void (*make)(const std::filesystem::path& folder);
};

// Each change made once the folder is listed is told as a change on disk.
TEST(FolderLister, AChangeOnDiskIsTold) {
    const Change changes[] = {
        {"a file made", [](const auto& f) { std::ofstream(f / "new.bin"); }},
        {"a file removed", [](const auto& f) { std::filesystem::remove(f / "old.bin"); }},
        {"a file renamed",
         [](const auto& f) { std::filesystem::rename(f / "old.bin", f / "caf\xE9.bin"); }},
        {"a file moved out",
         [](const auto& f) { std::filesystem::rename(f / "old.bin", f / ".." / "out.bin"); }},
        {"a file written",
         [](const auto& f) { std::ofstream(f / "old.bin", std::ios::app) << 'x'; }},
        {"a file's rights changed",
         [](const auto& f) {
             std::filesystem::permissions(f / "old.bin", std::filesystem::perms::owner_read);
         }},
        {"a folder made", [](const auto& f) { std::filesystem::create_directory(f / "sub"); }},
        {"the folder itself removed", [](const auto& f) { std::filesystem::remove_all(f); }},
        {"the folder itself renamed",
         [](const auto& f) { std::filesystem::rename(f, f.parent_path() / "elsewhere"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TempDir dir;
        const auto folder = dir.path() / "watched\xE9";
        std::filesystem::create_directory(folder);
        std::ofstream(folder / "old.bin") << "old";
        Notices notices;
        FolderListing listing(folder.string(), notices.listener());
        Seen seen;
        ASSERT_TRUE(gather(listing, notices, seen, hasEnded));
        ASSERT_EQ(seen.changes, 0);

        change.make(folder);
        EXPECT_TRUE(gather(listing, notices, seen, [](const Seen& s) { return s.changes > 0; }));
    }
}

// Listing a folder changes nothing in it: a second listing, as the dialog makes after a
// change, must not have the first tell a change, which would have the dialog list it for good.
TEST(FolderLister, ListingTellsNoChangeOfItsOwn) {
    TempDir folder;
    folder.write("a.bin", {1});
    std::filesystem::create_directory(folder.path() / "sub");
    Notices firstNotices, secondNotices;
    FolderListing first(folder.path().string(), firstNotices.listener());
    Seen firstSeen, secondSeen;
    ASSERT_TRUE(gather(first, firstNotices, firstSeen, hasEnded));
    FolderListing second(folder.path().string(), secondNotices.listener());
    ASSERT_TRUE(gather(second, secondNotices, secondSeen, hasEnded));

    const int told = firstNotices.count();
    firstNotices.waitPast(told, 1s); // longer than a burst's longest wait
    firstSeen.add(first.take());
    EXPECT_EQ(firstSeen.changes, 0);
}

// Whether `act` returns within `timeout`; it goes on alone if it does not.
bool returnsWithin(std::function<void()> act, std::chrono::milliseconds timeout) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread([act = std::move(act), done] {
        act();
        done->set_value();
    }).detach();
    return returned.wait_for(timeout) == std::future_status::ready;
}

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool isThreadHere(pid_t id) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(id));
}

// This process's threads that wait in a call `source` holds.
std::vector<pid_t> heldHere(const SlowSource& source) {
    std::vector<pid_t> held = source.heldReaders();
    std::erase_if(held, [](pid_t id) { return !isThreadHere(id); });
    return held;
}

// Waits until one of this process's threads is held by `source`; those held.
std::vector<pid_t> waitUntilHeld(const SlowSource& source) {
    std::vector<pid_t> held;
    eventually([&] { return !(held = heldHere(source)).empty(); });
    return held;
}

bool allEnded(const std::vector<pid_t>& threads) {
    return std::ranges::none_of(threads, isThreadHere);
}

// Letting go of a listing whose folder never answers returns at once; its thread stays in
// its call, and once that call fails (the source stopped) it goes on and ends without a word.
TEST(FolderListerHanging, LettingGoNeverWaitsAndNothingIsToldAfter) {
    TempDir dir;
    SlowSource source(dir.write("served.bin", {1, 2, 3}), 4, SlowSource::ListingHangs);
    Notices notices;
    auto listing = std::make_shared<FolderListing>(source.hangingFolder(), notices.listener());
    const std::vector<pid_t> held = waitUntilHeld(source);
    ASSERT_FALSE(held.empty());

    EXPECT_TRUE(returnsWithin([listing = std::move(listing)]() mutable { listing.reset(); }, 10s));
    EXPECT_FALSE(allEnded(held)); // still in its call
    const int told = notices.count();
    source.stop();
    EXPECT_TRUE(eventually([&] { return allEnded(held); }));
    EXPECT_EQ(notices.count(), told);
}

// A listing given another in its place lets the first go: the first tells nothing more.
TEST(FolderListerHanging, AssigningANewListingLetsTheOldGo) {
    TempDir dir;
    SlowSource source(dir.write("served.bin", {1, 2, 3}), 4, SlowSource::ListingHangs);
    Notices hanging, plain;
    FolderListing listing(source.hangingFolder(), hanging.listener());
    const std::vector<pid_t> held = waitUntilHeld(source);
    ASSERT_FALSE(held.empty());

    listing = FolderListing(dir.path().string(), plain.listener());
    Seen seen;
    ASSERT_TRUE(gather(listing, plain, seen, hasEnded));
    EXPECT_NE(seen.find("served.bin"), nullptr);
    source.stop();
    EXPECT_TRUE(eventually([&] { return allEnded(held); }));
    EXPECT_EQ(hanging.count(), 0);
}

// This process's inotify instances.
int inotifyInstances() {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        count += std::filesystem::read_symlink(fd.path(), error) == "anon_inode:inotify";
    }
    return count;
}

// A folder listed again and again while its disk does not answer (F5 held down) holds one
// thread, and no inotify instance once let go; the last listing asked for is made once the
// disk answers, here with its failure.
TEST(FolderListerHanging, ListedAgainAndAgainHoldsOneThread) {
    TempDir dir;
    SlowSource source(dir.write("served.bin", {1, 2, 3}), 4, SlowSource::ListingHangs);
    const int threads = threadCount(), watches = inotifyInstances();
    Notices notices, last;
    FolderListing listing(source.hangingFolder(), notices.listener());
    const std::vector<pid_t> held = waitUntilHeld(source);
    ASSERT_FALSE(held.empty());
    for (int again = 0; again < 50; ++again)
        listing = FolderListing(source.hangingFolder(), notices.listener());
    listing = FolderListing(source.hangingFolder(), last.listener());
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(heldHere(source).size(), 1u);
    EXPECT_LE(threadCount(), threads + 1);
    EXPECT_EQ(inotifyInstances(), watches);

    source.stop();
    Seen seen;
    EXPECT_TRUE(gather(listing, last, seen, hasEnded));
    EXPECT_NE(seen.error, 0);
}

// Two listings of one folder that answers both go on: the first, listed whole and watched,
// does not hold up the second.
TEST(FolderLister, AFolderWatchedDoesNotHoldUpItsNextListing) {
    TempDir folder;
    folder.write("a.bin", {1});
    Notices firstNotices, secondNotices;
    FolderListing first(folder.path().string(), firstNotices.listener());
    Seen firstSeen, secondSeen;
    ASSERT_TRUE(gather(first, firstNotices, firstSeen, hasEnded));
    FolderListing second(folder.path().string(), secondNotices.listener());
    ASSERT_TRUE(gather(second, secondNotices, secondSeen, hasEnded));
    EXPECT_NE(secondSeen.find("a.bin"), nullptr);
}

// Past the ceiling of threads at work on disks, a listing and a look at a path are refused at
// once with EAGAIN, and nothing is done on the caller's thread; once a thread is free, they go.
TEST(DiskWorkers, PastTheCeilingWorkIsRefusedUntilAThreadIsFree) {
    TempDir folder;
    folder.write("a.bin", {1});
    std::latch release(1);
    int started = 0;
    while (DiskWorkers::start([&release] { release.wait(); })) ++started;
    ASSERT_EQ(started, DiskWorkers::Ceiling);

    Notices notices;
    FolderListing listing(folder.path().string(), notices.listener());
    const ListingNews refused = listing.take();
    EXPECT_TRUE(refused.ended);
    EXPECT_EQ(refused.error, EAGAIN);
    PathLookup look(folder.path().string(), [] {});
    const std::optional<PathAnswer> answer = look.take();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, EAGAIN);
    EXPECT_EQ(answer->nearestFolder, "");

    release.count_down();
    ASSERT_TRUE(eventually([] { return DiskWorkers::atWork() == 0; }));
    listing = FolderListing(folder.path().string(), notices.listener());
    Seen seen;
    ASSERT_TRUE(gather(listing, notices, seen, hasEnded));
    EXPECT_EQ(seen.error, 0);
}

} // namespace
} // namespace octavue
