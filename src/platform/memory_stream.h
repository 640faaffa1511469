#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace octavue {

class LoadControl;

enum class SeekOrigin { Begin, Current, End };

// The block that holds a file's bytes, allocated without being cleared.
struct FreeFileBlock {
    void operator()(std::uint8_t* block) const;
};
using FileBlock = std::unique_ptr<std::uint8_t[], FreeFileBlock>;

// A whole file held in memory, with a read position. Sizes and positions are 32-bit signed,
// so a file must be below 2 GiB to load.
class MemoryStream {
  public:
    MemoryStream() = default;

    // Replaces the contents by the whole file at `path`; the position becomes 0. A file of the
    // kernel's own (/proc, /sys) is read to its end, whatever size it claims; any other file
    // must deliver exactly the size it had when opened.
    // Throws AppError with the program's message when the file cannot be opened, does not fit
    // in memory or cannot be read whole. With a `control`, another thread may follow the
    // progress and cancel: the load then throws LoadCancelled. On any throw the stream stays
    // as it was.
    void loadFromFile(const std::string& path, LoadControl* control = nullptr);

    // A stream holding a copy of `bytes`, at position 0: for bytes already in memory. Throws
    // AppError as loadFromFile does when they do not fit the stream or in memory.
    static MemoryStream fromBytes(std::span<const std::uint8_t> bytes);

    std::int32_t size() const { return size_; }
    std::int32_t position() const { return position_; }

    // Moves the position; it may pass the end (reads there deliver nothing) and is never
    // checked against 0: callers that can go below 0 clamp first.
    std::int32_t seek(std::int32_t offset, SeekOrigin origin);

    // Delivers the byte at the position and advances, or returns false at or past the end.
    bool readByte(std::uint8_t& byte) {
        if (position_ < 0 || position_ >= size_) return false;
        byte = data_[std::size_t(position_++)];
        return true;
    }

    std::span<const std::uint8_t> bytes() const { return {data_.get(), std::size_t(size_)}; }

  private:
    FileBlock data_;
    std::int32_t size_ = 0;
    std::int32_t position_ = 0;
};

} // namespace octavue
