// What tells the viewer that a file changed while it was read: its size and times against the
// opening's, and the file its path names.
#include "regular_file.h"
#include "temp_dir.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace octavue {
namespace {

using testing::TempDir;

// A time of last write an hour from now: a change whatever the clock's tick.
void touchLater(const std::string& path) {
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The access time is passed back as it was, while the write time moves on 3600 seconds and
    // loses its nanoseconds: 1000.7 s becomes 4600 s.
    const struct timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Puts one byte over the first, so AAAA becomes BAAA with the size still 4 and the path still
// naming the same file: only the times are left to tell the change.
void rewriteInPlace(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "B", 1, 0), 1);
    ::close(fd);
    touchLater(path);
}

struct Case {
    const char* what;
    // Returns void because the ASSERT_ macros need it. One that fails leaves just this step, and
    // the test goes on to its own check.
    std::function<void(const TempDir&, const std::string&)> meanwhile;
    bool changed;
};

const Case Cases[] = {
    {"left alone", [](const TempDir&, const std::string&) {}, false},
    {"written in place, same size",
     [](const TempDir&, const std::string& path) { rewriteInPlace(path); }, true},
    {"grown at its end",
     [](const TempDir&, const std::string& path) {
         FILE* file = std::fopen(path.c_str(), "ab");
         ASSERT_NE(file, nullptr);
         std::fputs("more", file);
         std::fclose(file);
     },
     true},
    {"replaced by another file renamed over it",
     [](const TempDir& dir, const std::string& path) {
         // Holds the same four bytes as the file it replaces, so neither size nor content differs:
         // the path now names another file than the one opened.
         const std::string other = dir.write("new", {'A', 'A', 'A', 'A'});
         ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
     },
     true},
    {"deleted: no other version to read",
     [](const TempDir&, const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, false},
};

class ChangedSinceOpen : public ::testing::TestWithParam<Case> {};

TEST_P(ChangedSinceOpen, TellsAnotherVersionOfTheFile) {
    const TempDir dir;
    const std::string path = dir.write("file", {'A', 'A', 'A', 'A'});
    const RegularFile file(path);
    // The file must be opened before this step, since the change is judged against what the
    // opening found.
    GetParam().meanwhile(dir, path);
    EXPECT_EQ(file.changedSinceOpen(), GetParam().changed) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangedSinceOpen, ::testing::ValuesIn(Cases),
                         [](const auto& row) { return "Case" + std::to_string(row.index); });

} // namespace
} // namespace octavue
