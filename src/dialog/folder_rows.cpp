#include "folder_rows.h"

namespace octavue {

FolderEntry& FolderRows::change(std::size_t index) {
    std::shared_ptr<Chunk>& chunk = chunks_[index / ChunkSize];
    // Only this object can take a new share of a chunk, so a count of one cannot grow meanwhile.
    if (chunk.use_count() > 1) chunk = std::make_shared<Chunk>(*chunk);
    return (*chunk)[index % ChunkSize];
}

void FolderRows::append(FolderEntry entry) {
    if (size_ % ChunkSize == 0) {
        chunks_.push_back(std::make_shared<Chunk>());
        chunks_.back()->reserve(ChunkSize);
    } else if (chunks_.back().use_count() > 1) {
        chunks_.back() = std::make_shared<Chunk>(*chunks_.back());
        chunks_.back()->reserve(ChunkSize);
    }
    chunks_.back()->push_back(std::move(entry));
    ++size_;
}

std::size_t FolderRows::find(const std::string& name) const {
    for (std::size_t index = 0; index < size_; ++index)
        if ((*this)[index].name == name) return index;
    return size_;
}

} // namespace octavue
