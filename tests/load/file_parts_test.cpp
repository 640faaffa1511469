#include "file_parts.h"

#include <gtest/gtest.h>
#include <string>

namespace octavue {
namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;
constexpr std::size_t GiB = 1024 * MiB;

std::string named(std::size_t size, std::size_t partBytes) {
    return std::to_string(size) + " bytes in parts of " + std::to_string(partBytes);
}

// The first part is the file's first 64 KiB, the second its last 64 KiB or a little more (from
// a multiple of 4 KiB, or from the first part's end in a small file), then the rest in order, each
// ending on a multiple of the part size; the parts cover every byte once.
TEST(FileParts, EdgesFirstThenTheRestInOrderEveryByteOnce) {
    const struct {
        std::size_t size, partBytes;
    } cases[] = {
        {1, 4 * MiB},           {64 * KiB, 4 * MiB},  {64 * KiB + 1, 4 * MiB},
        {100000, 4099},         {128 * KiB, 4 * MiB}, {2 * MiB, 4 * MiB},
        {5 * MiB + 3, 1 * MiB}, {GiB, 4 * MiB},       {5000, 1},
    };
    for (const auto& c : cases) {
        const FileParts parts(c.size, c.partBytes);
        const std::string what = named(c.size, c.partBytes);
        ASSERT_GE(parts.count(), 2u) << what;
        EXPECT_EQ(parts[0].from, 0u) << what;
        EXPECT_EQ(parts[0].to, std::min(c.size, 64 * KiB)) << what;
        EXPECT_EQ(parts[1].to, c.size) << what;
        EXPECT_TRUE(parts[1].from % 4096 == 0 || parts[1].from == parts[0].to) << what;
        EXPECT_LE(c.size - parts[1].from, 68 * KiB) << what;
        std::size_t at = parts[0].to;
        for (std::size_t i = 2; i < parts.count(); ++i) {
            EXPECT_EQ(parts[i].from, at) << what << ", part " << i;
            EXPECT_GT(parts[i].to, parts[i].from) << what << ", part " << i;
            if (i + 1 < parts.count()) {
                EXPECT_EQ(parts[i].to % c.partBytes, 0u) << what << ", part " << i;
            }
            at = parts[i].to;
        }
        EXPECT_EQ(at, parts[1].from) << what;
    }
}

// A range is in once every part it touches is filled up to it, whatever the order the parts
// were read in.
TEST(FileParts, ARangeIsInOnceEveryPartItTouchesIsFilledUpToIt) {
    FileParts parts(10 * MiB + 100, 4 * MiB); // edges, [64 KiB, 4 MiB), [4, 8), [8, tail)
    const std::size_t size = 10 * MiB + 100;
    EXPECT_TRUE(parts.holds(0, 0));
    EXPECT_FALSE(parts.holds(0, 512));

    parts[0].filled = 64 * KiB;
    parts[1].filled = parts[1].to - parts[1].from;
    EXPECT_TRUE(parts.holds(0, 512));
    EXPECT_TRUE(parts.holds(size - 100, size));
    EXPECT_TRUE(parts.holds(size - 100, size + 4096)); // past the end: as far as the file goes
    EXPECT_FALSE(parts.holds(64 * KiB - 256, 64 * KiB + 256));

    parts[2].filled = 200; // the part after the head, read from its start
    EXPECT_TRUE(parts.holds(64 * KiB - 256, 64 * KiB + 200));
    EXPECT_FALSE(parts.holds(64 * KiB - 256, 64 * KiB + 201));
    EXPECT_FALSE(parts.holds(5 * MiB, 5 * MiB + 512)); // a part not begun

    for (std::size_t i = 2; i < parts.count(); ++i) parts[i].filled = parts[i].to - parts[i].from;
    EXPECT_TRUE(parts.holds(0, size));
}

} // namespace
} // namespace octavue
