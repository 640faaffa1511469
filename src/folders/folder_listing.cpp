#include "folder_listing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace octavue {
namespace {

EntryKind kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISCHR(mode)) return EntryKind::CharDevice;
    if (S_ISBLK(mode)) return EntryKind::BlockDevice;
    if (S_ISFIFO(mode)) return EntryKind::Fifo;
    if (S_ISSOCK(mode)) return EntryKind::Socket;
    return EntryKind::Other;
}

FolderEntry entryAt(const std::filesystem::path& path) {
    FolderEntry entry{.name = path.filename().native()};
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0) {
        // A link to nothing, or an entry gone since it was read: what is left of it.
        if (lstat(path.c_str(), &status) != 0) return entry;
        entry.danglingLink = S_ISLNK(status.st_mode);
    } else {
        entry.kind = kindOf(status.st_mode);
    }
    entry.size = entry.kind == EntryKind::File ? std::int64_t(status.st_size) : 0;
    entry.modified = std::int64_t(status.st_mtim.tv_sec);
    return entry;
}

} // namespace

std::vector<FolderEntry> listFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        entries.push_back(entryAt(it->path()));
    return entries;
}

bool isFolder(const std::string& path) {
    struct stat status = {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool renameEntry(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse to replace: looked at first.
    struct stat status = {};
    return lstat(to.c_str(), &status) != 0 && errno == ENOENT &&
           std::rename(from.c_str(), to.c_str()) == 0;
}

bool removeEntry(const std::string& path) {
    return std::remove(path.c_str()) == 0; // a folder only when empty, as rmdir
}

} // namespace octavue
