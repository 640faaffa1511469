#pragma once

#include "folder_entry.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace octavue {

// The entries of a folder in the order they were listed, kept in chunks that a copy of the
// rows shares: a copy is made in no time for a thread that sorts them, and a chunk changed
// while a copy holds it is changed in a copy of its own (copy on write). So the window thread
// never waits for a sort, and a sort never sees a change.
// An entry taken out keeps its place with an empty name (no entry of a folder has one), so
// that the entries after it keep their index, which the listing's statuses name them by.
class FolderRows {
  public:
    static constexpr std::size_t ChunkSize = 4096;

    std::size_t size() const { return size_; }
    const FolderEntry& operator[](std::size_t index) const {
        return (*chunks_[index / ChunkSize])[index % ChunkSize];
    }
    // The entry at `index`, to be changed.
    FolderEntry& change(std::size_t index);
    void append(FolderEntry entry);
    // Where the entry named `name` is, byte for byte; size() when none is.
    std::size_t find(const std::string& name) const;

  private:
    using Chunk = std::vector<FolderEntry>;
    std::vector<std::shared_ptr<Chunk>> chunks_;
    std::size_t size_ = 0;
};

} // namespace octavue
