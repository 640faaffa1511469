/*
 * Checks that a MemoryStream filled from a file or from bytes in memory holds its own copy, and
 * that its position, seeks and single-byte reads agree with that copy. Each test starts from a
 * fresh stream, and those that need files make them in a temporary folder of their own. Refused
 * loads go through one helper that turns the exception into its message, so the tests compare the
 * exact text shown for each kind of failure.
 */
#include "app_error.h"
#include "counting_bytes.h"
#include "memory_stream.h"
#include "temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace octavue {
namespace {

using testing::TempDir;

// An empty result means the load went through. Only AppError is turned into text: another
// exception escapes and fails the test that called.
std::string loadError(const std::string& path) {
    MemoryStream stream;
    try {
        stream.loadFromFile(path);
    } catch (const AppError& error) {
        return error.what();
    }
    return "";
}

#if !defined(__SANITIZE_ADDRESS__)
// Meant for a death test's child process, as it lowers the limit for the whole process and then
// exits. The code is 0 whether or not the load failed, so the message on stderr is what tells the
// two apart.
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
    EXPECT_EQ(stream.position(), 0);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stream.bytes().begin()));

    stream.seek(-1, SeekOrigin::End);
    std::uint8_t byte = 0;
    ASSERT_TRUE(stream.readByte(byte));
    // The last index cut to one byte: 69999 = 273 * 256 + 111, so 111 is expected.
    EXPECT_EQ(byte, std::uint8_t(69999));
    EXPECT_FALSE(stream.readByte(byte)); // nothing past the end, and the position stays
    EXPECT_EQ(stream.position(), 70000);
}

// Bytes already in memory: a copy of them, read as a loaded file reads.
TEST(MemoryStream, FilledFromBytesInMemory) {
    std::vector<std::uint8_t> bytes = testing::countingBytes(300);
    MemoryStream stream = MemoryStream::fromBytes(bytes);
    // Overwrites the source after the stream is made: a stream that shared these bytes would now
    // show 0xEE.
    bytes.assign(bytes.size(), 0xEE);
    ASSERT_EQ(stream.size(), 300);
    EXPECT_EQ(stream.position(), 0);
    const auto counting = testing::countingBytes(300);
    EXPECT_TRUE(std::ranges::equal(stream.bytes(), counting));
    stream.seek(-1, SeekOrigin::End);
    std::uint8_t byte = 0;
    ASSERT_TRUE(stream.readByte(byte));
    // 299 - 256 = 43, the low byte of the last index.
    EXPECT_EQ(byte, std::uint8_t(299));
    EXPECT_FALSE(stream.readByte(byte));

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
    // Had the stream kept a mapping of the file, touching its pages after this cut would raise
    // SIGBUS instead of giving the old bytes.
    std::filesystem::resize_file(path, 0);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stream.bytes().begin()));
    stream.seek(-1, SeekOrigin::End);
    std::uint8_t byte = 0;
    ASSERT_TRUE(stream.readByte(byte));
    EXPECT_EQ(byte, bytes.back());
}

TEST(MemoryStream, SeeksFromEachOrigin) {
    TempDir dir;
    MemoryStream stream;
    stream.loadFromFile(dir.write("f", testing::countingBytes(1300)));
    EXPECT_EQ(stream.seek(512, SeekOrigin::Begin), 512);
    EXPECT_EQ(stream.seek(-100, SeekOrigin::Current), 412);
    // Counted from the size, not from the position: 1300 - 276 = 1024.
    EXPECT_EQ(stream.seek(-276, SeekOrigin::End), 1024);
    // A seek past the end is neither refused nor clamped: 1300 + 10 = 1310 comes back, and it is
    // the read after it that gives false.
    EXPECT_EQ(stream.seek(10, SeekOrigin::End), 1310);
    std::uint8_t byte;
    EXPECT_FALSE(stream.readByte(byte));
}

TEST(MemoryStream, EmptyFileLoads) {
    TempDir dir;
    MemoryStream stream;
    stream.loadFromFile(dir.write("empty", {}));
    EXPECT_EQ(stream.size(), 0);
    std::uint8_t byte;
    EXPECT_FALSE(stream.readByte(byte));
}

TEST(MemoryStream, ReloadReplacesTheContents) {
    TempDir dir;
    MemoryStream stream;
    stream.loadFromFile(dir.write("a", {1, 2, 3}));
    // Leaves the position at 2, beyond the single byte loaded next, so the reload has to bring it
    // back to 0.
    stream.seek(2, SeekOrigin::Begin);
    stream.loadFromFile(dir.write("b", {9}));
    EXPECT_EQ(stream.size(), 1);
    EXPECT_EQ(stream.position(), 0);
}

TEST(MemoryStream, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    const std::string fifo = (dir.path() / "fifo").string();
    // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here: a
    // loader that did so would hang rather than report.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (dir.path() / "sock").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // It is bind that creates the socket's entry in the folder, so without it the path would be
    // just another missing file.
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
    // 2147483648 is one more than the largest std::int32_t, the type the stream's size is compared
    // with in these tests.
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
    // 512 MiB is under the 2 GiB refused by size alone, yet twice the 256 MiB of address space the
    // child gets, so here it is the block that fails.
    std::filesystem::resize_file(path, 512u << 20);
    // In a child whose address space is too small for the block.
    EXPECT_EXIT(loadWithAddressSpaceOf(256u << 20, path), ::testing::ExitedWithCode(0),
                "Plus de mémoire lors de l'expansion du flux mémoire");
#endif
}

TEST(MemoryStream, ReportsAFileThatReadsShort) {
    // /proc files claim a size of 0 or a size they do not deliver; a sysfs attribute
    // announces 4096 bytes and delivers fewer.
    const std::string path = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_size <= 0) GTEST_SKIP() << "no such file";
    EXPECT_EQ(loadError(path), "Erreur de lecture du flux");
}

} // namespace
} // namespace octavue
