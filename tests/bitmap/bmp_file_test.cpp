/*
 * Writes BMP files to a temporary directory and checks that readBmpFile treats them as decodeBmp
 * treats the same bytes in memory. It also covers what exists on disk alone: paths that are not
 * regular files, long tails after the picture and very large files. Refusals are compared by
 * message through messageOf, and the last test runs the whole corpus both ways.
 */
#include "app_error.h"
#include "bmp_decoder.h"
#include "bmp_file.h"
#include "bmp_writer.h"
#include "temp_dir.h"
#include "test_data.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace octavue {
namespace {

using testing::BmpWriter;
using testing::TempDir;

// Gives "decoded" when nothing is thrown, so a missing refusal shows up as a plain text mismatch.
std::string messageOf(const std::string& path) {
    try {
        readBmpFile(path);
    } catch (const AppError& error) {
        return error.what();
    }
    return "decoded";
}

TEST(BmpFile, ReadsAndDecodes) {
    TempDir dir;
    const std::string path = dir.write("a.bmp", BmpWriter().pixels({1, 2, 3, 0}).bytes());
    const Bitmap bitmap = readBmpFile(path);
    EXPECT_EQ(bitmap.width, 1);
    // The bytes are stored blue, green, red, so 1, 2, 3 becomes 0xFF030201; the fourth byte pads
    // the row.
    EXPECT_EQ(bitmap.pixels, Pixels{0xFF030201});
}

TEST(BmpFile, EmptyFileIsAnEmptyPicture) {
    TempDir dir;
    const Bitmap bitmap = readBmpFile(dir.write("empty.bmp", {}));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_EQ(bitmap.height, 0);
}

// Nobody writes to the pipe and /dev/zero has no end, so waiting on the one or reading the other
// to its end would hang the test instead of failing it.
TEST(BmpFile, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    const std::string fifo = (dir.path() / "pipe.bmp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = (dir.path() / "none.bmp").string();
    for (const std::string& path : {dir.path().string(), fifo, missing, std::string("/dev/zero")})
        EXPECT_EQ(messageOf(path), "Impossible d'ouvrir le fichier " + path);
}

TEST(BmpFile, ShortFileIsAReadError) {
    TempDir dir;
    EXPECT_EQ(messageOf(dir.write("short.bmp", {'B', 'M', 0})), messages::StreamReadError);
}

// A file whose tail lies far past its picture: the file reader reads only what the picture
// uses, and gets the same picture as decoding the whole file.
TEST(BmpFile, BytesPastThePictureChangeNothing) {
    std::vector<std::uint8_t> bytes = BmpWriter()
                                          .size(2, 2)
                                          .bits(8)
                                          .coloursUsed(2)
                                          .palette({0xFF0000, 0x00FF00})
                                          .pixels({0, 1, 0, 0, 1, 0, 0, 0})
                                          .bytes();
    // Adds 1 MiB of 0xAB, a value that would be out of range as an index into the two-colour
    // table.
    bytes.resize(bytes.size() + (1 << 20), 0xAB);
    TempDir dir;
    const Bitmap read = readBmpFile(dir.write("tail.bmp", bytes));
    EXPECT_EQ(read.pixels, decodeBmp(bytes).pixels);
    // Literal colours as well, so a mistake shared by both paths is still caught. The stored
    // bottom row is red, green and the top one green, red.
    EXPECT_EQ(read.pixels, (Pixels{0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00}));
}

// A sparse file of 5 GiB whose pixel offset points 4 GiB in: refused before anything large is
// read or allocated.
TEST(BmpFile, PictureFarIntoAHugeFileIsRefused) {
    std::vector<std::uint8_t> bytes = BmpWriter().bytes();
    const std::uint8_t offset[] = {0x00, 0xFF, 0xFF, 0xFF}; // 0xFFFFFF00
    // Bytes 10 to 13 of the file header hold the pixel offset, lowest byte first.
    std::copy(std::begin(offset), std::end(offset), bytes.begin() + 10);
    TempDir dir;
    const std::string path = dir.write("far.bmp", bytes);
    // Growing the file puts the offset inside it, so the refusal cannot come from the offset lying
    // past the end. The value is widened before the shift because 5 << 30 does not fit in a 32-bit
    // int.
    std::filesystem::resize_file(path, std::uintmax_t(5) << 30);
    EXPECT_EQ(messageOf(path), messages::BadBitmap);
}

// Every file of the corpus reads from disk as it decodes from memory, refusals included.
TEST(BmpFile, CorpusReadsAsItDecodes) {
    for (const auto& file : testing::dataFiles("bmpsuite", ".bmp")) {
        SCOPED_TRACE(file.string());
        const std::vector<std::uint8_t> bytes = testing::readDataFile(file);
        // Both start as "decoded" and change on a refusal, so a file refused by one path alone
        // shows up as a difference. The pixels stay empty on a refusal and then compare equal.
        std::string fromMemory = "decoded", fromFile = "decoded";
        Pixels memoryPixels, filePixels;
        try {
            memoryPixels = decodeBmp(bytes).pixels;
        } catch (const AppError& error) {
            fromMemory = error.what();
        }
        try {
            filePixels = readBmpFile(testing::dataPath(file).string()).pixels;
        } catch (const AppError& error) {
            fromFile = error.what();
        }
        EXPECT_EQ(fromFile, fromMemory);
        EXPECT_EQ(filePixels, memoryPixels);
    }
}

} // namespace
} // namespace octavue
