#pragma once

#include "folder_entry.h"
#include "work_hold.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace octavue {

struct SharedListing; // what the listing's thread shares with its owner

// What a listing has found since its owner last took its news.
struct ListingNews {
    // Names, not stated yet, in the order the folder gives them; each batch follows the last.
    std::vector<FolderEntry> added;
    // Entries with their status, each with its index among all the names added.
    std::vector<std::pair<std::size_t, FolderEntry>> stated;
    bool listed = false; // every name is in (with this news)
    bool ended = false;  // every status too, or the listing failed
    // Whether the user may make entries in the folder (write and search rights), once its
    // names are in.
    std::optional<bool> writable;
    int error = 0; // with `ended`: the errno when the folder could not be opened or read
    // The folder changed on disk after (or while) it was listed: it is to be listed anew. A
    // burst of changes comes as one notice.
    bool changedOnDisk = false;
};

// A folder listed by a detached thread (DiskWorkers): first its names, in batches, then each
// entry's status, in batches by index, then it watches the folder for changes until it is let
// go. A folder is listed by one thread at a time: a listing of a folder that another is still
// listing waits for that one to end or be watched, so that a folder on a disk that no longer
// answers holds one thread, however often it is listed again. This object is its owner's hold
// on the listing: letting go of it (destroying it, or assigning another) stops the thread at
// its next step, never waits for it, and so never blocks even when the thread is stuck in a
// call to a mount that no longer answers; that call is left to end alone.
class FolderListing {
  public:
    FolderListing(); // lists nothing
    // Starts listing `folder` (its bytes as they are). `changed` is called on the listing's
    // thread, under the listing's lock, when news come and the owner has taken the last: it
    // should only pass the notice on. When no thread can be had, the listing ends with EAGAIN
    // at once, and `changed` is called here.
    FolderListing(std::string folder, std::function<void()> changed);
    FolderListing(FolderListing&& other) noexcept;
    FolderListing& operator=(FolderListing&& other) noexcept;
    ~FolderListing();

    // What has come since the last take.
    ListingNews take();

  private:
    WorkHold<SharedListing> hold_;
};

} // namespace octavue
