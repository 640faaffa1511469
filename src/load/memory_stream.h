#pragma once

#include "file_block.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace octavue {

class BlockReserve;
class LoadControl;

// A whole file held in memory. Its size is 32-bit signed, so a file must be below 2 GiB to
// load.
class MemoryStream {
  public:
    MemoryStream() = default;

    // Replaces the contents by the whole file at `path`. A file of the
    // kernel's own (/proc, /sys) is read to its end, whatever size it claims; any other file
    // must deliver exactly the size it had when opened.
    // Throws AppError with the program's message when the file cannot be opened, does not fit
    // in memory or cannot be read whole. With a `control`, another thread may follow the
    // progress and cancel: the load then throws LoadCancelled. On any throw the stream stays
    // as it was. A file of 2 MiB or more is read by threads of its own into a block that
    // `blocks` lends, when given; a smaller one on this thread.
    void loadFromFile(const std::string& path, LoadControl* control = nullptr,
                      const std::shared_ptr<BlockReserve>& blocks = nullptr);

    // A stream holding a copy of `bytes`: for bytes already in memory. Throws
    // AppError as loadFromFile does when they do not fit the stream or in memory.
    static MemoryStream fromBytes(std::span<const std::uint8_t> bytes);

    std::int32_t size() const { return size_; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), std::size_t(size_)}; }

  private:
    FileBlock data_;
    std::int32_t size_ = 0;
};

} // namespace octavue
