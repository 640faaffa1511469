// The open dialog's changes to a folder, names as bytes, each answering the errno of a failure.
#include "folder_edits.h"
#include "temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace octavue {
namespace {

TEST(FolderEdits, RenameNeverReplacesAnEntry) {
    testing::TempDir folder;
    const std::string a = folder.write("caf\xE9.bin", {1}), b = folder.write("b.bin", {2});
    EXPECT_EQ(renameWithoutReplacing(a, b), EEXIST);
    EXPECT_EQ(std::filesystem::file_size(b), 1u); // b stays b
    EXPECT_EQ(renameWithoutReplacing(a, (folder.path() / "caf\xE8.bin").string()), 0);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(renameWithoutReplacing(a, b + "2"), ENOENT);
}

} // namespace
} // namespace octavue
