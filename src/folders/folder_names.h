#pragma once

#include "folder_entry.h"

#include <cstdint>
#include <vector>

namespace octavue {

// The names of an open folder, but "." and "..", read a buffer at a time (getdents64), so that
// a caller can hand out what it has between two reads. The names are the bytes the system gave.
class FolderNames {
  public:
    explicit FolderNames(int folder);

    // Appends the names of the next read to `into`, each with the kind its dirent tells and not
    // stated. False once the folder has no more, or when the read failed: error() then says
    // why.
    bool readMore(std::vector<FolderEntry>& into);
    int error() const { return error_; }

  private:
    int folder_;
    int error_ = 0;
    std::vector<std::uint64_t> buffer_; // 8-byte aligned, as the dirents in it are
};

} // namespace octavue
