// One look at a path off the caller's thread: what is there, the nearest folder, and letting
// go of a look that never ends.
#include "disk_workers.h"
#include "notices.h"
#include "path_lookup.h"
#include "slow_source.h"
#include "temp_dir.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace octavue {
namespace {

using namespace std::chrono_literals;
using testing::Notices;
using testing::SlowSource;
using testing::TempDir;

// Waits for the lookup's notice, then takes its answer.
std::optional<PathAnswer> answerOf(PathLookup& lookup, const Notices& notices) {
    if (!notices.waitPast(0)) return std::nullopt;
    return lookup.take();
}

struct Row {
    const char* path; // under the test's folder
    PathKind kind;
    int error;
    const char* nearest; // under the test's folder
};

TEST(PathLookup, WhatIsThereAndTheNearestFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "d\xE9j\xE0");
    dir.write("file.bin", {1});
    std::filesystem::create_directory_symlink("d\xE9j\xE0", dir.path() / "to folder");
    std::filesystem::create_symlink("gone", dir.path() / "dangling");
    const Row rows[] = {
        {"/d\xE9j\xE0", PathKind::Folder, 0, "/d\xE9j\xE0"},
        {"/file.bin", PathKind::Other, 0, ""},
        {"/to folder", PathKind::Folder, 0, "/to folder"},
        {"/missing", PathKind::Missing, ENOENT, ""},
        {"/d\xE9j\xE0/missing/deeper/still", PathKind::Missing, ENOENT, "/d\xE9j\xE0"},
        {"/file.bin/inside", PathKind::Missing, ENOTDIR, ""},
        {"/dangling", PathKind::Missing, ENOENT, ""},
    };
    const std::string root = dir.path().string();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Notices notices;
        PathLookup lookup(root + row.path, notices.listener());
        const std::optional<PathAnswer> answer = answerOf(lookup, notices);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->kind, row.kind);
        EXPECT_EQ(answer->error, row.error);
        EXPECT_EQ(answer->nearestFolder, root + row.nearest);
        EXPECT_FALSE(lookup.take()) << "an answer is given once";
        EXPECT_EQ(notices.count(), 1);
    }
}

TEST(PathLookup, NearestFolderOfAPathUnderNothingIsTheRoot) {
    Notices notices;
    PathLookup lookup("/nonexistent-octavue/a/b", notices.listener());
    const std::optional<PathAnswer> answer = answerOf(lookup, notices);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, PathKind::Missing);
    EXPECT_EQ(answer->nearestFolder, "/");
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

// Dropping a look held by a mount that never answers is at once; it answers nobody after.
TEST(PathLookupHanging, DroppedAtOnceAndSilentAfter) {
    TempDir dir;
    SlowSource source(dir.write("served.bin", {1}), 4, SlowSource::ListingHangs);
    Notices notices;
    std::vector<pid_t> held;
    {
        PathLookup lookup(source.hangingFolder() + "/a/b", notices.listener());
        ASSERT_TRUE(eventually([&] {
            held = source.heldReaders();
            return !held.empty() && isThreadHere(held.front());
        }));
    } // dropped here, on this thread: a wait would hang the test
    source.stop();
    EXPECT_TRUE(eventually([&] { return !isThreadHere(held.front()); }));
    EXPECT_EQ(notices.count(), 0);
}

// A path looked at again and again while its disk does not answer (Return held down on a name
// typed there) holds one thread, and every lookup still held gets the answer once it comes.
// Twenty lookups in a folder whose disk does not answer: of one path again and again (F5 or
// Return held), or of twenty names typed there. One thread is held, and every lookup still
// held gets its answer once the disk answers.
class PathLookupsInADeadFolder : public ::testing::TestWithParam<bool> {};

TEST_P(PathLookupsInADeadFolder, HoldOneThread) {
    const bool otherNames = GetParam();
    TempDir dir;
    SlowSource source(dir.write("served.bin", {1}), 4, SlowSource::ListingHangs);
    Notices notices;
    const int atWork = DiskWorkers::atWork();
    std::vector<std::unique_ptr<PathLookup>> lookups;
    for (int again = 0; again < 20; ++again) {
        const std::string name = otherNames ? "a" + std::to_string(again) : "a";
        lookups.push_back(
            std::make_unique<PathLookup>(source.hangingFolder() + '/' + name, notices.listener()));
    }
    ASSERT_TRUE(eventually([&] { return !source.heldReaders().empty(); }));
    std::this_thread::sleep_for(100ms);
    std::vector<pid_t> held = source.heldReaders();
    std::erase_if(held, [](pid_t id) { return !isThreadHere(id); });
    EXPECT_EQ(held.size(), 1u);
    // The source answers one request at a time: the others wait in the kernel, or not at all.
    EXPECT_EQ(DiskWorkers::atWork() - atWork, 1);

    // Let go meanwhile, the one under way and one waiting: the others still get their answer.
    lookups[0].reset();
    lookups[5].reset();
    source.stop();
    for (const auto& lookup : lookups) {
        if (!lookup) continue;
        std::optional<PathAnswer> answer;
        ASSERT_TRUE(eventually([&] { return bool(answer = lookup->take()); }));
        EXPECT_NE(answer->kind, PathKind::Folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PathLookupsInADeadFolder, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "OtherNames" : "OnePath"; });

} // namespace
} // namespace octavue
