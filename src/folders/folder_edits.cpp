/*
 * Renames entries and makes folders by letting the kernel, where it can, decide in the same call
 * whether a name is free, which leaves no gap between test and change.
 */
#include "folder_edits.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace octavue {

int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace: looked at first.
    struct stat status = {};
    // With lstat, even a link to nothing at `to` counts as taken.
    if (lstat(to.c_str(), &status) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

NewFolder makeNewFolder(const std::string& folder, const std::string& base) {
    const std::string within = folder == "/" ? folder : folder + '/';
    for (int suffix = 1; suffix < 10000; ++suffix) {
        std::string name = suffix == 1 ? base : base + std::to_string(suffix);
        if (mkdir((within + name).c_str(), 0777) == 0) return {0, std::move(name)};
        // Only a taken name is worth another try; the last one is `base`9999.
        if (errno != EEXIST) return {errno, {}};
    }
    return {EEXIST, {}};
}

} // namespace octavue
