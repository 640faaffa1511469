/*
 * Runs one table of paths through shownFileName, fileExtension and isBitmapName, so each row
 * states what all three give for the same path.
 */
#include "file_name.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

TEST(FileName, ShownNameExtensionAndBitmapTest) {
    struct Case {
        const char* path;
        // Only '/' ends a folder here: a backslash or colon stays in the name, and a path ending
        // in '/' gives an empty one.
        const char* shown;
        const char* extension;
        // True for .bmp and .BMP but false for .Bmp, so a comparison that ignored case altogether
        // would fail.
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

} // namespace
} // namespace octavue
