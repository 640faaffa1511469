#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace octavue {

// What an entry of a folder is, as its status tells (a link counts as what it points to).
enum class EntryKind { Folder, File, CharDevice, BlockDevice, Fifo, Socket, Other };

// One entry of a folder. Its name is the bytes the system gave, whatever they are: a name on
// Linux need not be UTF-8, and only these bytes name the file again.
struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
    std::int64_t size = 0;     // in bytes, for a file
    std::int64_t modified = 0; // seconds since 1970, UTC
    bool danglingLink = false; // a link whose target is missing
    // False while only the name is known: `kind` is then what the folder's listing told
    // (Other for a link and when it did not tell), and the size and date are 0.
    bool stated = false;
};

// The entries of `folder` but "." and "..", read with their status and never opened, so that
// listing /proc or /dev blocks on nothing. Empty when the folder cannot be read. It waits for
// the whole folder: FolderListing (folder_listing.h) lists one off the caller's thread.
std::vector<FolderEntry> listFolder(const std::string& folder);

// Whether `path` is a folder, or a link to one.
bool isFolder(const std::string& path);

} // namespace octavue
