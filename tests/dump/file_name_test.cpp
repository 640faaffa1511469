#include "file_name.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

TEST(FileName, ShownNameExtensionAndBitmapTest) {
    struct Case {
        const char* path;
        const char* shown;
        const char* extension;
        bool bitmap;
    } cases[] = {
        {"/home/u/photo.bmp", "photo.bmp", ".bmp", true},
        {"/home/u/PHOTO.BMP", "PHOTO.BMP", ".BMP", true},
        {"/home/u/photo.Bmp", "photo.Bmp", ".Bmp", false},
        {"/home/u/archive.tar.gz", "archive.tar.gz", ".gz", false},
        {"/home/u.d/README", "README", "", false},
        {"/home/u/back\\slash:colon.bmp", "back\\slash:colon.bmp", ".bmp", true},
        {"/home/u/.bmp", ".bmp", ".bmp", true},
        {"relative.bin", "relative.bin", ".bin", false},
        {"/home/u/dir/", "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownFileName(c.path), c.shown) << c.path;
        EXPECT_EQ(fileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(isBitmapName(c.path), c.bitmap) << c.path;
    }
}

// Each byte outside a well-formed UTF-8 sequence shows as U+FFFD; the rest is kept as it is.
TEST(FileName, ReadableName) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        std::string bytes, shown;
    } cases[] = {
        {"plain.bin", "plain.bin"},
        {"\xC3\xA9t\xC3\xA9_\xC3\xBC.bin", "\xC3\xA9t\xC3\xA9_\xC3\xBC.bin"}, // été_ü
        {"/tmp/caf\xE9.bin", "/tmp/caf" + r + ".bin"},                        // Latin-1
        {"caf\xE9", "caf" + r},                                               // at the end
        {"\x80\xBF", r + r},                                                  // lone continuations
        {"\xC0\xAF", r + r},                                                  // overlong "/"
        {"\xE0\x80\xAF", r + r + r},              // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},              // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},      // past U+10FFFF
        {"\xE2\x82", r + r},                      // cut short
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, // four bytes
        {std::string("\xFF") + "a\xFE", r + "a" + r},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(readableName(c.bytes), c.shown) << c.bytes;
}

// An edited name keeps the bytes the edit left alone, those shown as U+FFFD among them.
TEST(FileName, EditedName) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        std::string bytes, edited, name;
    } cases[] = {
        {"caf\xE9.txt", "caf" + r + ".txtx", "caf\xE9.txtx"},   // typed at the end
        {"caf\xE9.txt", "x-caf" + r + ".txt", "x-caf\xE9.txt"}, // at the start
        {"caf\xE9.txt", "caf" + r + "-v2.txt", "caf\xE9-v2.txt"},
        {"caf\xE9.txt", "cafe.txt", "cafe.txt"}, // the odd byte typed over
        {"caf\xE9.txt", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"caf\xE9.txt", "autre", "autre"},
        {"caf\xE9.txt", "caf" + r + ".txt", "caf\xE9.txt"}, // left as it was
        {"\xFF\xFE", r + "a" + r,
         "\xFF"
         "a\xFE"},                                       // between two odd bytes
        {"\xFF\xFE", r + r + r, "\xFF\xFE\xEF\xBF\xBD"}, // a U+FFFD typed keeps its own
        {"aa", "aaa", "aaa"},                            // the start and end overlap
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9s"},
        {"a\xE9", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(editedName(c.bytes, c.edited), c.name) << c.edited;
}

} // namespace
} // namespace octavue
