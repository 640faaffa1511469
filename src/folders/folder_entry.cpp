/*
 * Lists a folder in two passes over one descriptor: every name first, then each status, looked up
 * relative to that descriptor.
 */
#include "folder_entry.h"

#include "entry_status.h"
#include "folder_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace octavue {
std::vector<FolderEntry> listFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return entries;
    FolderNames names(fd);
    // A read error ends this loop as the folder's end does, keeping the names already read.
    while (names.readMore(entries)) {
    }
    for (FolderEntry& entry : entries) readStatus(fd, entry);
    close(fd);
    return entries;
}

bool isFolder(const std::string& path) {
    struct stat status = {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace octavue
