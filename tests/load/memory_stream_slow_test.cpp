// Loads from a slow source (a FUSE filesystem that serves a file at a few MiB/s): progress,
// cancel, a source that hangs, and a file shortened while it loads.
#include "app_error.h"
#include "load_control.h"
#include "memory_stream.h"
#include "notices.h"
#include "random_bytes.h"
#include "slow_source.h"
#include "temp_dir.h"
#include "thread_count.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace octavue {
namespace {

using namespace std::chrono_literals;
using testing::SlowSource;
using testing::TempDir;
using testing::threadCount;

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    return testing::randomBytes(count, 7);
}

// Whether every reader of this process is stuck in a read that `source` holds: no other thread
// runs, each one in a read waits in one the source holds, and there is at least one.
bool everyReaderHeld(const SlowSource& source) {
    const std::vector<pid_t> held = source.heldReaders();
    const pid_t self = pid_t(::syscall(SYS_gettid));
    int stuck = 0;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t id = pid_t(std::stol(thread.path().filename().string()));
        if (id == self) continue;
        std::string call; // the system call it waits in, or "running"
        std::ifstream(thread.path() / "syscall") >> call;
        if (call == "running") return false;
        if (call != std::to_string(SYS_read) && call != std::to_string(SYS_pread64)) continue;
        if (std::find(held.begin(), held.end(), id) == held.end()) return false;
        ++stuck;
    }
    return stuck > 0;
}

// Whether `condition` holds within `timeout`, looked at every 5 ms.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A file served slowly and a load of it on a thread of its own. The source goes first when
// the test ends, so that a load still waiting on it ends before the rest is taken down.
class MemoryStreamSlow : public ::testing::Test {
  protected:
    const std::vector<std::uint8_t>& serve(std::size_t size, double mibPerSecond,
                                           SlowSource::Then then = SlowSource::KeepsServing,
                                           std::int64_t after = 0) {
        bytes = randomBytes(size);
        source.emplace(dir.write("slow.bin", bytes), mibPerSecond, then, after);
        return bytes;
    }

    // Loads the slow file; the outcome is "" when it loaded, "cancelled", or the message.
    void startLoad() {
        load = std::async(std::launch::async, [this]() -> std::string {
            try {
                stream.loadFromFile(source->path(), &control);
            } catch (const LoadCancelled&) {
                return "cancelled";
            } catch (const AppError& error) {
                return error.what();
            }
            return "";
        });
    }

    // Waits until the load has read at least `count` bytes; false if it ended first or
    // took over 20 s.
    bool waitForProgress(std::int64_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (control.bytesRead() < count) {
            if (load.wait_for(5ms) == std::future_status::ready) return false;
            if (std::chrono::steady_clock::now() > deadline) return false;
        }
        return true;
    }

    // The load's outcome, or "still running" after 10 s.
    std::string outcome() {
        if (load.wait_for(10s) != std::future_status::ready) return "still running";
        return load.get();
    }

    // Cancels the load of a file of `size` bytes once it has read 512 KiB.
    void cancelLeavesTheStreamAsItWas(std::size_t size, double mibPerSecond) {
        serve(size, mibPerSecond);
        stream.loadFromFile(dir.write("before", {1, 2, 3}));
        startLoad();
        ASSERT_TRUE(waitForProgress(512 << 10));

        control.cancel();
        EXPECT_EQ(outcome(), "cancelled");
        EXPECT_LT(control.bytesRead(), control.total()); // it did not read on to the end
        ASSERT_EQ(stream.size(), 3);
        EXPECT_EQ(stream.bytes()[2], 3);

        // The next load works as usual.
        stream.loadFromFile(dir.write("after", {4, 5}));
        EXPECT_EQ(stream.size(), 2);
    }

    TempDir dir;
    MemoryStream stream;
    LoadControl control;
    std::vector<std::uint8_t> bytes;
    std::future<std::string> load;
    std::optional<SlowSource> source;
};

TEST_F(MemoryStreamSlow, ASlowLoadReportsItsProgressAndGivesEveryByte) {
    serve(6u << 20, 8);
    startLoad();

    // The counter grows step by step while the file trickles in.
    std::vector<std::int64_t> seen;
    while (load.wait_for(50ms) != std::future_status::ready) seen.push_back(control.bytesRead());
    ASSERT_EQ(load.get(), "");
    EXPECT_EQ(control.total(), std::int64_t(bytes.size()));
    EXPECT_EQ(control.bytesRead(), std::int64_t(bytes.size()));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    const auto between = std::count_if(seen.begin(), seen.end(), [&](std::int64_t n) {
        return n > 0 && n < std::int64_t(bytes.size());
    });
    EXPECT_GE(between, 5) << "the progress was seen only " << between << " times on the way";
    ASSERT_EQ(stream.size(), std::int32_t(bytes.size()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stream.bytes().begin()));
}

// A file that must come from a slow source gets readers of its own whatever its size, so that
// its first and last pages come first; one under 2 MiB that the page cache holds is read whole
// by the loading thread alone, before the load returns.
TEST_F(MemoryStreamSlow, OnlyAFileInThePageCacheUnder2MiBIsReadWithoutReaders) {
    for (const std::size_t size :
         {(std::size_t(2) << 20) - 1, (std::size_t(1) << 20) + 5, std::size_t(2) << 20}) {
        serve(size, 2); // about a second
        const int before = threadCount();
        startLoad();
        int most = before;
        while (load.wait_for(2ms) != std::future_status::ready)
            most = std::max(most, threadCount());
        ASSERT_EQ(load.get(), "") << size;
        EXPECT_TRUE(std::ranges::equal(bytes, stream.bytes())) << size;
        EXPECT_EQ(control.bytesRead(), std::int64_t(size));
        // More than one thread more: the one that loads, and its readers.
        EXPECT_GT(most, before + 1) << size << " bytes";
        source.reset();
    }

    const auto cached = randomBytes((2u << 20) - 1);
    stream.startLoading(dir.write("cached.bin", cached));
    EXPECT_TRUE(stream.holds(0, std::int64_t(cached.size())));
    EXPECT_TRUE(std::ranges::equal(cached, stream.bytes()));
}

// How many of this process's descriptors are open on `path`.
int descriptorsOn(const std::string& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == path) ++count;
    }
    return count;
}

// Once every byte is in, nothing of the program's holds the file open, so that its disk can be
// let go while the bytes stay in memory.
TEST_F(MemoryStreamSlow, TheFileIsClosedOnceEveryByteIsIn) {
    serve(6u << 20, 4); // 1.5 s to read whole
    startLoad();
    ASSERT_TRUE(waitForProgress(1 << 20));
    EXPECT_GT(descriptorsOn(source->path()), 0) << "the readers hold it while they read";
    ASSERT_EQ(outcome(), "");
    // The last reader closes it as it ends, just after its last bytes are in.
    EXPECT_TRUE(eventually([&] { return descriptorsOn(source->path()) == 0; }, 2s));
    EXPECT_TRUE(std::ranges::equal(bytes, stream.bytes()));
}

TEST_F(MemoryStreamSlow, ACancelStopsTheReadersAndLeavesTheStreamAsItWas) {
    cancelLeavesTheStreamAsItWas(64u << 20, 4); // 16 s to read whole
}

TEST_F(MemoryStreamSlow, ACancelStopsTheReadersOfAFileUnder2MiBAndLeavesTheStreamAsItWas) {
    cancelLeavesTheStreamAsItWas((2u << 20) - 1, 0.5); // 4 s to read whole
}

TEST_F(MemoryStreamSlow, ACancelEndsTheLoadEvenWhenTheSourceHangs) {
    serve(8u << 20, 16, SlowSource::HangsAfter, 1 << 20);
    startLoad();
    // The readers stop short of the 1 MiB served: a pread cut into several requests hangs
    // whole when one of them does.
    ASSERT_TRUE(waitForProgress(256 << 10));
    ASSERT_TRUE(eventually([this] { return everyReaderHeld(*source); }, 10s));

    control.cancel();
    EXPECT_EQ(outcome(), "cancelled");
    EXPECT_EQ(stream.size(), 0);
}

TEST_F(MemoryStreamSlow, AFileShortenedDuringTheLoadIsAReadError) {
    // Read by readers, and by the loading thread alone.
    for (const std::size_t size : {std::size_t(8u << 20), std::size_t(1u << 20)}) {
        serve(size, 64, SlowSource::ShrinksAfter, std::int64_t(size / 4));
        stream.loadFromFile(dir.write("before", {1, 2, 3}));
        startLoad();
        EXPECT_EQ(outcome(), "Erreur de lecture du flux") << size;
        EXPECT_EQ(stream.size(), 3);
        source.reset();
    }
}

// The first and last pages come before the rest: the stream is there as soon as they are in,
// the rest still on its way behind, and every byte arrives in the end.
TEST_F(MemoryStreamSlow, TheFirstAndLastPagesComeFirstAndTheRestFollows) {
    serve(24u << 20, 4); // six seconds to read whole
    const auto size = std::int64_t(bytes.size());
    stream.startLoading(source->path(), &control);

    EXPECT_TRUE(stream.holds(0, 512));
    EXPECT_TRUE(stream.holds(size - 512, size));
    EXPECT_LT(stream.bytesRead(), size / 2);
    EXPECT_FALSE(stream.holds(size - (1 << 20), size - (1 << 20) + 512));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 512, stream.bytes().begin()));
    EXPECT_TRUE(std::equal(bytes.end() - 512, bytes.end(), stream.bytes().end() - 512));

    stream.waitFor(0, size);
    EXPECT_TRUE(std::ranges::equal(bytes, stream.bytes()));
    EXPECT_FALSE(stream.failed());
}

// Letting go of a stream still loading stops its readers (each at the end of its read under
// way) and frees its block: no thread of the load is left.
TEST_F(MemoryStreamSlow, LettingGoOfAStreamStillLoadingStopsItsReaders) {
    serve(24u << 20, 4);
    const int before = threadCount();
    stream.startLoading(source->path());
    stream.loadRest();
    ASSERT_TRUE(eventually([&] { return stream.bytesRead() > (1 << 20); }, 10s));
    ASSERT_GT(threadCount(), before);

    const auto letGo = std::chrono::steady_clock::now();
    stream = MemoryStream();
    EXPECT_TRUE(eventually([&] { return threadCount() == before; }, 2s));
    const auto took = std::chrono::steady_clock::now() - letGo;
    RecordProperty("readers_gone_ms", int(took / 1ms));
    EXPECT_LT(took, 200ms);
}

// The owner is told of the load's news once until it takes them: of the first pages, in before
// it listened; of more bytes only after a take; and of nothing once it has stopped listening.
TEST_F(MemoryStreamSlow, TheOwnerIsToldOnceForEachTakeOfTheNews) {
    serve(24u << 20, 4);
    stream.startLoading(source->path());
    const testing::Notices notices;
    stream.whenChanged(notices.listener());
    ASSERT_TRUE(notices.waitPast(0));

    stream.loadRest();
    ASSERT_TRUE(eventually([&] { return stream.bytesRead() > (1 << 20); }, 10s));
    EXPECT_EQ(notices.count(), 1); // not taken yet
    stream.takeNews();
    ASSERT_TRUE(notices.waitPast(1));

    stream.whenChanged({});
    stream.takeNews();
    const std::int64_t stopped = stream.bytesRead();
    ASSERT_TRUE(eventually([&] { return stream.bytesRead() > stopped + (1 << 20); }, 10s));
    EXPECT_EQ(notices.count(), 2);
}

// A file shortened once its first pages are in: the stream says so, keeps the bytes it had, and
// a wait for the rest is a read error.
TEST_F(MemoryStreamSlow, AFileShortenedBehindTheFirstPagesFailsTheLoad) {
    serve(8u << 20, 16, SlowSource::ShrinksAfter, 2 << 20);
    stream.startLoading(source->path());
    ASSERT_TRUE(stream.holds(0, 512));
    EXPECT_TRUE(eventually([&] { return stream.failed(); }, 10s));
    try {
        stream.waitFor(0, stream.size());
        ADD_FAILURE() << "the wait for the whole file did not fail";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "Erreur de lecture du flux");
    }
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 512, stream.bytes().begin()));
}

// A file written anew in place while it loads (a download finishing, a copy over it): once
// every byte is in, the file is read once more, and the stream takes that second reading whole,
// its owner told to show it again. Never a mix of the two versions.
TEST_F(MemoryStreamSlow, AFileRewrittenDuringTheLoadIsShownInOneVersion) {
    const std::size_t size = 8u << 20;
    bytes = randomBytes(size);
    const std::vector<std::uint8_t> later = testing::randomBytes(size, 8);
    source.emplace(dir.write("slow.bin", bytes), 32, SlowSource::RewrittenAfter, 3 << 20,
                   dir.write("later.bin", later));
    stream.startLoading(source->path());
    const testing::Notices notices;
    stream.whenChanged(notices.listener());
    stream.loadRest();

    bool replaced = false;
    ASSERT_TRUE(eventually(
        [&] {
            replaced = stream.takeNews();
            return replaced || stream.failed();
        },
        20s));
    EXPECT_TRUE(replaced);
    EXPECT_FALSE(stream.failed());
    EXPECT_TRUE(std::ranges::equal(stream.bytes(), later));
    // The second reading is the last: the file is let go once it is in.
    EXPECT_TRUE(eventually([&] { return descriptorsOn(source->path()) == 0; }, 2s));
}

TEST_F(MemoryStreamSlow, ASourceThatGoesAwayIsAReadError) {
    serve(16u << 20, 4);
    startLoad();
    ASSERT_TRUE(waitForProgress(256 << 10));
    source->stop();
    EXPECT_EQ(outcome(), "Erreur de lecture du flux");
}

} // namespace
} // namespace octavue
