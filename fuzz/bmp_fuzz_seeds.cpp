// Writes small BMP files of each header form, depth and compression into the folder given as
// argument: seeds for the decoder's fuzz target.
#include "bmp_writer.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using octavue::testing::BmpWriter;

// Builds every seed in memory as a name paired with a configured writer, then turns each into
// bytes and saves it as NAME.bmp. The folder must already exist, because opening an ofstream
// creates files but not directories.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bmp_fuzz_seeds FOLDER\n");
        return 2;
    }
    // Entry i is the grey with all three channels equal to i: 0x5A gives 0x5A5A5A.
    std::vector<std::uint32_t> greys;
    for (std::uint32_t i = 0; i < 256; ++i) greys.push_back(i * 0x010101);
    // 64 bytes fill the largest uncompressed picture here, 4 x 4 at 32 bits. At 4 bits 0x5A splits
    // into indices 5 and 10, both inside the 12-colour palette of info4.
    const std::vector<std::uint8_t> rows(64, 0x5A);
    // A run of three 1s, end of line, three literal indices (2, 3, 4) with a zero padding them to
    // an even length, a delta, a run of one 7, end of bitmap.
    const std::vector<std::uint8_t> rle8 = {3, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 2, 1, 1, 1, 7, 0, 1};
    // Each nibble is a pixel: 3, 0x12 gives 1, 2, 1. The five literal pixels take three bytes, so
    // a padding zero follows 0x50.
    const std::vector<std::uint8_t> rle4 = {3,    0x12, 0, 0, 0, 5, 0x12, 0x34,
                                            0x50, 0,    0, 2, 1, 0, 0,    1};
    // The first of each pair becomes a file name, so a repeated name would overwrite the earlier
    // seed.
    const std::vector<std::pair<std::string, BmpWriter>> seeds = {
        {"core24", BmpWriter().header(12).size(4, 4).pixels(rows)},
        {"core8", BmpWriter().header(12).size(4, 4).bits(8).palette(greys).pixels(rows)},
        {"os2short16", BmpWriter().header(16).size(4, 4).bits(8).palette(greys).pixels(rows)},
        {"info1", BmpWriter().size(9, 3).bits(1).palette({0, 0xFFFFFF}).pixels(rows)},
        {"info4", BmpWriter()
                      .size(5, 3)
                      .bits(4)
                      .coloursUsed(12)
                      .palette(std::vector<std::uint32_t>(greys.begin(), greys.begin() + 12))
                      .pixels(rows)},
        {"info8topdown", BmpWriter().size(4, -4).bits(8).palette(greys).pixels(rows)},
        {"info16", BmpWriter().size(4, 4).bits(16).pixels(rows)},
        {"info16bf565",
         BmpWriter().size(4, 4).bits(16).compression(3).masks({0xF800, 0x07E0, 0x1F}).pixels(rows)},
        {"info24", BmpWriter().size(4, 4).pixels(rows)},
        {"info32", BmpWriter().size(4, 4).bits(32).pixels(rows)},
        {"v5bf32", BmpWriter()
                       .header(124)
                       .size(4, 4)
                       .bits(32)
                       .compression(3)
                       .masks({0x3FF00000, 0xFFC00, 0x3FF})
                       .pixels(rows)},
        {"rle8", BmpWriter()
                     .size(4, 3)
                     .bits(8)
                     .compression(1)
                     .imageSize(std::uint32_t(rle8.size()))
                     .coloursUsed(16)
                     .palette(std::vector<std::uint32_t>(greys.begin(), greys.begin() + 16))
                     .pixels(rle8)},
        {"rle4", BmpWriter()
                     .size(5, 2)
                     .bits(4)
                     .compression(2)
                     .coloursUsed(16)
                     .palette(std::vector<std::uint32_t>(greys.begin(), greys.begin() + 16))
                     .pixels(rle4)},
        {"offset", BmpWriter().size(2, 2).pixelOffset(100).pixels(rows)},
    };
    for (const auto& [name, writer] : seeds) {
        const std::vector<std::uint8_t> bytes = writer.bytes();
        // Binary mode keeps bytes equal to a newline unchanged on every platform. The temporary
        // stream closes the file when the statement ends.
        std::ofstream(std::string(argv[1]) + "/" + name + ".bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return 0;
}
