/*
 * Checks the path functions on plain text: none of the paths is created here, so the expected
 * answers rest on the strings alone.
 */
#include "folder_path.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace octavue {
namespace {

// A ".." removes the name before it. At the root it is dropped, while a relative path keeps it
// once no name is left: in "a/../../b" the first cancels "a" and the second stays, giving "../b".
TEST(FolderPath, CleanPath) {
    struct Case {
        const char* path;
        const char* clean;
    } cases[] = {
        {"/", "/"},
        {"/tmp/", "/tmp"},
        {"//tmp//a/", "/tmp/a"},
        {"/tmp/./a", "/tmp/a"},
        {"/tmp/a/../b", "/tmp/b"},
        {"/..", "/"},
        {"/a/../..", "/"},
        {"a/../../b", "../b"},
        {"", "."},
        {"/caf\xE9/x", "/caf\xE9/x"}, // bytes that are not UTF-8 stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(cleanPath(c.path), c.clean) << c.path;
}

TEST(FolderPath, ParentFolder) {
    // The root is its own parent, so a climb has to stop when the path no longer changes.
    EXPECT_EQ(parentFolder("/"), "/");
    EXPECT_EQ(parentFolder("/tmp"), "/");
    // A slash at the end adds no level: the parent is "/tmp", not the folder itself.
    EXPECT_EQ(parentFolder("/tmp/d\xE9j\xE0/"), "/tmp");
    EXPECT_EQ(parentFolder("/tmp/d\xE9j\xE0/caf\xE9.bin"), "/tmp/d\xE9j\xE0");
}

TEST(FolderPath, FoldersDownTo) {
    using Chain = std::vector<std::string>;
    struct Case {
        const char* folder;
        Chain chain;
    } cases[] = {
        {"", {}},
        {"/", {"/"}},
        {"/tmp", {"/", "/tmp"}},
        {"/tmp/d\xE9j\xE0/caf\xE9", {"/", "/tmp", "/tmp/d\xE9j\xE0", "/tmp/d\xE9j\xE0/caf\xE9"}},
        {"a/b", {".", "a", "a/b"}}, // a relative path ends too
    };
    for (const Case& c : cases) EXPECT_EQ(foldersDownTo(c.folder), c.chain) << c.folder;
}

// An absolute name ignores the folder, and a leading "~" stands for the home given last. The
// result is cleaned too: ".." from "/work" gives "/".
TEST(FolderPath, PathInFolder) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"a.bin", "/work/a.bin"},
        {"sub/a.bin", "/work/sub/a.bin"},
        {"/tmp/a", "/tmp/a"},
        {"/proc/", "/proc"},
        {"..", "/"},
        {"~", "/home/u"},
        {"~/a.bin", "/home/u/a.bin"},
        {"a~", "/work/a~"},
        {"caf\xE9.bin", "/work/caf\xE9.bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathInFolder("/work", c.name, "/home/u"), c.path) << c.name;
}

} // namespace
} // namespace octavue
