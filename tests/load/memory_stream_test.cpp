#include "app_error.h"
#include "counting_bytes.h"
#include "load_control.h"
#include "memory_stream.h"
#include "parallel_read.h"
#include "random_bytes.h"
#include "read_to_end.h"
#include "regular_file.h"
#include "temp_dir.h"
#include "thread_count.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace octavue {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
using testing::threadCount;

std::string loadError(const std::string& path) {
    MemoryStream stream;
    try {
        stream.loadFromFile(path);
    } catch (const AppError& error) {
        return error.what();
    }
    return "";
}

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    return testing::randomBytes(count, 20240611);
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string textOf(const MemoryStream& stream) {
    return {stream.bytes().begin(), stream.bytes().end()};
}

#if !defined(__SANITIZE_ADDRESS__)
[[noreturn]] void loadWithAddressSpaceOf(rlim_t bytes, const std::string& path) {
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
    std::fputs(loadError(path).c_str(), stderr);
    std::exit(0);
}
#endif

TEST(MemoryStream, LoadsEveryByteAndReadsToTheEnd) {
    TempDir dir;
    const auto bytes = testing::countingBytes(70000);
    MemoryStream stream;
    stream.loadFromFile(dir.write("f", bytes));
    ASSERT_EQ(stream.size(), 70000);
    EXPECT_TRUE(std::ranges::equal(stream.bytes(), bytes));
}

// Bytes already in memory: a copy of them, read as a loaded file reads.
TEST(MemoryStream, FilledFromBytesInMemory) {
    std::vector<std::uint8_t> bytes = testing::countingBytes(300);
    MemoryStream stream = MemoryStream::fromBytes(bytes);
    bytes.assign(bytes.size(), 0xEE);
    ASSERT_EQ(stream.size(), 300);
    const auto counting = testing::countingBytes(300);
    EXPECT_TRUE(std::ranges::equal(stream.bytes(), counting));

    const MemoryStream empty = MemoryStream::fromBytes({});
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(empty.bytes().empty());
}

TEST(MemoryStream, ALargeFileIsAFullCopyThatOwesNothingToTheFile) {
    TempDir dir;
    const auto bytes = testing::countingBytes((3u << 20) + 5);
    const std::string path = dir.write("large", bytes);
    MemoryStream stream;
    stream.loadFromFile(path);
    ASSERT_EQ(stream.size(), std::int32_t(bytes.size()));

    // Another program rewrites and then empties the file while it is on show.
    dir.write("large", std::vector<std::uint8_t>(bytes.size(), 0xEE));
    std::filesystem::resize_file(path, 0);
    EXPECT_TRUE(std::ranges::equal(stream.bytes(), bytes));
}

TEST(MemoryStream, EmptyFileLoads) {
    TempDir dir;
    MemoryStream stream;
    stream.loadFromFile(dir.write("empty", {}));
    EXPECT_EQ(stream.size(), 0);
    EXPECT_TRUE(stream.bytes().empty());
}

TEST(MemoryStream, ReloadReplacesTheContents) {
    TempDir dir;
    MemoryStream stream;
    stream.loadFromFile(dir.write("a", {1, 2, 3}));
    stream.loadFromFile(dir.write("b", {9}));
    EXPECT_EQ(textOf(stream), "\x09");
}

TEST(MemoryStream, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (dir.path() / "sock").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const std::string missing = (dir.path() / "missing file").string();
    for (const std::string& path : {missing, dir.path().string(), fifo, socketPath,
                                    std::string("/dev/zero"), std::string("/dev/null")})
        EXPECT_EQ(loadError(path), "Impossible d'ouvrir le fichier " + path);
    ::close(sock);
}

TEST(MemoryStream, RefusesAnUnreadableFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string path = dir.write("secret", {1});
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(loadError(path), "Impossible d'ouvrir le fichier " + path);
}

TEST(MemoryStream, RefusesAFileOver2GiBBeforeAllocating) {
    TempDir dir;
    const std::string path = (dir.path() / "huge").string();
    std::ofstream{path}.close();
    std::filesystem::resize_file(path, 2147483648ull); // sparse: takes no disk
    EXPECT_EQ(loadError(path), "Plus de mémoire lors de l'expansion du flux mémoire");
}

TEST(MemoryStream, ReportsABlockThatCannotBeHad) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    TempDir dir;
    const std::string path = (dir.path() / "big").string();
    std::ofstream{path}.close();
    std::filesystem::resize_file(path, 512u << 20);
    // In a child whose address space is too small for the block.
    EXPECT_EXIT(loadWithAddressSpaceOf(256u << 20, path), ::testing::ExitedWithCode(0),
                "Plus de mémoire lors de l'expansion du flux mémoire");
#endif
}

TEST(MemoryStream, TheParallelReadGivesTheFileBytesForEveryCut) {
    TempDir dir;
    // Parts smaller than a page, parts that do not divide the file, more readers than parts,
    // blocks with 2 MiB pages or 4 KiB ones.
    const struct {
        std::size_t size;
        int readers;
        std::size_t partBytes;
        bool hugePages;
    } cases[] = {
        {1, 8, 4096, true},
        {4097, 3, 4096, true},
        {100000, 1, 4099, true},
        {5000, 8, 1, true},
        {1 << 20, 2, 7919, true},
        {(5u << 20) + 3, 16, 1u << 20, false},
        {(5u << 20) + 3, 3, 1u << 20, true},
        {(32u << 20) + 11, 8, 4u << 20, true},
    };
    for (const auto& c : cases) {
        const auto bytes = randomBytes(c.size);
        const auto file = std::make_shared<RegularFile>(dir.write("f", bytes));
        LoadControl control;
        // The file is in the page cache: the count for copies is the one that counts here.
        const ReadPlan plan{.readers = c.readers,
                            .partBytes = c.partBytes,
                            .hugePages = c.hugePages,
                            .cachedReaders = c.readers};
        ParallelRead read(file, c.size, plan);
        read.waitFor(0, c.size, &control);
        EXPECT_TRUE(std::ranges::equal(bytes, read.bytes()))
            << c.size << " bytes, " << c.readers << " readers, parts of " << c.partBytes
            << (c.hugePages ? ", 2 MiB pages" : ", 4 KiB pages");
        EXPECT_EQ(control.bytesRead(), std::int64_t(c.size));
    }
}

// Whether this process is back to `count` threads within 10 s, looked at every 5 ms.
bool threadsBackTo(int count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (threadCount() != count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Readers held back for the rest (an hour here) end once the read stops, however it stops: its
// owner lets go, a wait is cancelled, or a part fails (the file is shorter than the size read, so
// that its last part ends early).
TEST(MemoryStream, TheParallelReadersHeldBackEndWhenTheReadStops) {
    enum How { LetGo, Cancelled, Failed };
    TempDir dir;
    const auto bytes = randomBytes(8u << 20);
    const auto file = std::make_shared<RegularFile>(dir.write("f", bytes));
    const ReadPlan plan{.readers = 8,
                        .partBytes = 1u << 20,
                        .cachedReaders = 8,
                        .restHeldAtMost = std::chrono::hours(1)};
    for (const How how : {LetGo, Cancelled, Failed}) {
        const int before = threadCount();
        const std::size_t size = how == Failed ? 2 * bytes.size() : bytes.size();
        std::optional<ParallelRead> read(std::in_place, file, size, plan);
        if (how == Failed) {
            EXPECT_THROW(read->waitFor(0, size, nullptr), AppError);
        } else {
            read->waitFor(0, 512, nullptr);
            read->waitFor(size - 512, size, nullptr);
            ASSERT_GT(threadCount(), before); // the others wait for the rest
        }
        if (how == Cancelled) {
            LoadControl control;
            control.cancel();
            EXPECT_THROW(read->waitFor(0, size, &control), LoadCancelled);
        }
        if (how == LetGo) read.reset();
        EXPECT_TRUE(threadsBackTo(before)) << how;
    }
}

// Writes the file to the disk and drops it from the page cache, as after a reboot; then reads
// its first `keep` bytes back into the cache, and no more (no read-ahead).
void dropFromCache(const std::string& path, std::size_t keep) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << path;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    std::vector<char> head(keep);
    EXPECT_EQ(::pread(fd, head.data(), keep, 0), ssize_t(keep));
    ::close(fd);
}

// cachestat(2), from Linux 6.5 on: without it every read goes through the page cache.
bool systemTellsWhatIsCached() {
    errno = 0;
    ::syscall(451, -1, nullptr, nullptr, 0);
    return errno != ENOSYS && errno != EPERM;
}

TEST(MemoryStream, AFileNotInThePageCacheIsReadPastItWithTheSameBytes) {
    if (!systemTellsWhatIsCached()) GTEST_SKIP() << "this kernel does not tell what is cached";
    TempDir dir;
    if (struct statfs system{};
        ::statfs(dir.path().c_str(), &system) == 0 && system.f_type == TMPFS_MAGIC)
        GTEST_SKIP() << "the temporary folder is in memory: its files never leave the cache";
    // Wholly on the disk; its first MiB in the cache; an end that is not a whole disk block.
    const struct {
        std::size_t size, cachedBefore;
    } cases[] = {{16u << 20, 0}, {(9u << 20) + 4095, 1u << 20}, {(2u << 20) + 1, 0}};
    for (const auto& c : cases) {
        const auto bytes = randomBytes(c.size);
        const std::string path = dir.write("disk", bytes);
        dropFromCache(path, c.cachedBefore);
        const auto file = std::make_shared<RegularFile>(path);
        if (!file->reopenPastCache())
            GTEST_SKIP() << "this file system reads only through the cache";
        ASSERT_EQ(file->inPageCache(0, std::int64_t(c.cachedBefore)), true) << c.size;
        ASSERT_FALSE(file->inPageCache(0, std::int64_t(c.size))) << c.size;

        LoadControl control;
        ParallelRead read(file, c.size);
        read.waitFor(0, c.size, &control);
        EXPECT_TRUE(std::ranges::equal(bytes, read.bytes())) << c.size << " bytes";
        EXPECT_EQ(control.bytesRead(), std::int64_t(c.size));
        // The disk wrote straight into the block: the system kept no second copy. (The last
        // page, not a whole disk block, is read through the cache.)
        const auto lastPage = std::int64_t((c.size - 1) / 4096 * 4096);
        EXPECT_FALSE(file->inPageCache(lastPage - 4096, 4096)) << c.size;
    }
}

TEST(MemoryStream, ProgressReachesTheSizeAtTheEnd) {
    TempDir dir;
    const auto bytes = randomBytes((3u << 20) + 1);
    LoadControl control;
    MemoryStream stream;
    stream.loadFromFile(dir.write("f", bytes), &control);
    EXPECT_EQ(control.total(), std::int64_t(bytes.size()));
    EXPECT_EQ(control.bytesRead(), std::int64_t(bytes.size()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stream.bytes().begin()));
}

TEST(MemoryStream, ACancelBeforeTheLoadLeavesTheStreamAsItWas) {
    TempDir dir;
    MemoryStream stream;
    stream.loadFromFile(dir.write("before", {7, 8, 9}));
    for (const std::string& path : {dir.write("large", randomBytes(1u << 20)),
                                    dir.write("empty", {}), std::string("/proc/version")}) {
        LoadControl control;
        control.cancel();
        EXPECT_THROW(stream.loadFromFile(path, &control), LoadCancelled) << path;
        EXPECT_EQ(textOf(stream), "\x07\x08\x09") << path;
    }
}

TEST(MemoryStream, KernelFilesLoadWhatTheyHoldWhateverSizeTheyClaim) {
    // /proc files claim 0 bytes; a /sys attribute claims 4096 and holds a few.
    const struct {
        std::string path;
        bool stable; // reads the same twice
        const char* holds;
    } cases[] = {
        {"/proc/version", true, "Linux version "},
        {"/proc/cpuinfo", false, "processor"},
        {"/proc/self/maps", false, "[stack]"},
        {"/sys/devices/system/cpu/online", true, "0"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(std::filesystem::exists(c.path)) << c.path << " is missing on this system";
        MemoryStream stream;
        LoadControl control;
        stream.loadFromFile(c.path, &control);
        const std::string text = textOf(stream);
        EXPECT_NE(text.find(c.holds), std::string::npos) << c.path << ": " << text;
        if (c.stable) {
            EXPECT_EQ(text, contentsOf(c.path)) << c.path;
        }
        EXPECT_EQ(control.bytesRead(), stream.size()) << c.path;
    }
}

TEST(MemoryStream, AKernelFileThatFailsToReadIsAReadError) {
    // Address 0 of the program's own memory is never mapped.
    EXPECT_EQ(loadError("/proc/self/mem"), "Erreur de lecture du flux");
}

TEST(MemoryStream, ReadingToTheEndStopsAtTheLimit) {
    TempDir dir;
    const struct {
        std::size_t size, limit;
        const char* error;
    } cases[] = {
        {0, 0, ""},
        {100, 100, ""},
        {101, 100, "Plus de mémoire lors de l'expansion du flux mémoire"},
        {200000, 300000, ""},
        {(1u << 20) * 3 + 1, (1u << 20) * 3, "Plus de mémoire lors de l'expansion du flux mémoire"},
    };
    for (const auto& c : cases) {
        const auto bytes = randomBytes(c.size);
        RegularFile file(dir.write("f", bytes));
        std::string error;
        try {
            const BytesRead read = readToEnd(file, c.limit, nullptr);
            ASSERT_EQ(read.size, c.size);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.block.get()));
        } catch (const AppError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.size << " bytes, limit " << c.limit;
    }
}

} // namespace
} // namespace octavue
