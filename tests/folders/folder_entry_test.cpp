/*
 * Builds a real temporary folder and checks what listFolder() and isFolder() report about it.
 * Names are compared byte for byte, so the entries include names that are not UTF-8.
 */
#include "folder_entry.h"
#include "temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace octavue {
namespace {

// The pointer leads into the caller's vector, so it holds only while that vector lives unchanged;
// nullptr when no entry has the name.
const FolderEntry* find(const std::vector<FolderEntry>& entries, const std::string& name) {
    const auto it = std::ranges::find(entries, name, &FolderEntry::name);
    return it == entries.end() ? nullptr : &*it;
}

// Every entry is listed under the bytes of its name, whatever they are, with its kind.
TEST(FolderListing, ListsEveryNameAsItsBytes) {
    testing::TempDir folder;
    folder.write("caf\xE9.bin", {1, 2, 3});
    // Differs from the name before it in one byte outside UTF-8: a conversion replacing such bytes
    // with one mark would make the two names equal.
    folder.write("caf\xE8.bin", {1});
    folder.write("\xC3\xA9t\xC3\xA9.bin", {});
    std::filesystem::create_directory(folder.path() / "d\xE9j\xE0");
    // A link's relative target is looked up from the link's own folder, where no "gone" is made.
    std::filesystem::create_symlink("gone", folder.path() / "dangling");
    std::filesystem::create_symlink("d\xE9j\xE0", folder.path() / "to folder");
    ASSERT_EQ(mkfifo((folder.path() / "pipe").c_str(), 0600), 0);

    const auto entries = listFolder(folder.path().string());
    ASSERT_EQ(entries.size(), 7u);
    struct Expected {
        const char* name;
        EntryKind kind;
        std::int64_t size;
        bool dangling;
    } expected[] = {
        {"caf\xE9.bin", EntryKind::File, 3, false},
        {"caf\xE8.bin", EntryKind::File, 1, false},
        {"\xC3\xA9t\xC3\xA9.bin", EntryKind::File, 0, false},
        {"d\xE9j\xE0", EntryKind::Folder, 0, false},
        {"dangling", EntryKind::Other, 0, true},
        {"to folder", EntryKind::Folder, 0, false},
        {"pipe", EntryKind::Fifo, 0, false},
    };
    for (const Expected& e : expected) {
        const FolderEntry* entry = find(entries, e.name);
        // Ends the test here, since the checks below read through the pointer.
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->kind, e.kind) << e.name;
        EXPECT_EQ(entry->size, e.size) << e.name;
        EXPECT_EQ(entry->danglingLink, e.dangling) << e.name;
        EXPECT_TRUE(entry->stated) << e.name;
    }
    EXPECT_TRUE(isFolder((folder.path() / "d\xE9j\xE0").string()));
    EXPECT_FALSE(isFolder((folder.path() / "caf\xE9.bin").string()));
    // A folder whose own name is not UTF-8 lists too.
    folder.write("d\xE9j\xE0/inside.bin", {9});
    // The new file sits one level down, so it is the only entry of this listing.
    ASSERT_EQ(listFolder((folder.path() / "d\xE9j\xE0").string()).size(), 1u);
}

// A folder that cannot be opened gives an empty list rather than an exception, so the list alone
// does not tell why.
TEST(FolderListing, MissingFolderListsNothing) {
    EXPECT_TRUE(listFolder("/nonexistent/folder").empty());
    EXPECT_FALSE(isFolder("/nonexistent/folder"));
    EXPECT_FALSE(isFolder(""));
}

} // namespace
} // namespace octavue
