/*
 * Gives an entry its kind from two sources: the type byte of a directory record, which costs no
 * further system call, and the mode fstatat reports. readStatus replaces the first by the second,
 * since only the status follows links and carries size and date.
 */
#include "entry_status.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace octavue {
namespace {

EntryKind kindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISCHR(mode)) return EntryKind::CharDevice;
    if (S_ISBLK(mode)) return EntryKind::BlockDevice;
    if (S_ISFIFO(mode)) return EntryKind::Fifo;
    if (S_ISSOCK(mode)) return EntryKind::Socket;
    return EntryKind::Other;
}

} // namespace

EntryKind kindOfDirType(unsigned char type) {
    switch (type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_CHR:
        return EntryKind::CharDevice;
    case DT_BLK:
        return EntryKind::BlockDevice;
    case DT_FIFO:
        return EntryKind::Fifo;
    case DT_SOCK:
        return EntryKind::Socket;
    default:
        return EntryKind::Other;
    }
}

void readStatus(int folder, FolderEntry& entry) {
    // Set before any call, so that an entry that has vanished counts as stated too.
    entry.stated = true;
    entry.kind = EntryKind::Other;
    struct stat status = {};
    if (fstatat(folder, entry.name.c_str(), &status, 0) != 0) {
        // A link to nothing, or an entry gone since it was read: what is left of it.
        if (fstatat(folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
        // The kind stays Other here, so the size below is 0, while the date is the link's own.
        entry.danglingLink = S_ISLNK(status.st_mode);
    } else {
        entry.kind = kindOfMode(status.st_mode);
    }
    entry.size = entry.kind == EntryKind::File ? std::int64_t(status.st_size) : 0;
    entry.modified = std::int64_t(status.st_mtim.tv_sec);
}

} // namespace octavue
