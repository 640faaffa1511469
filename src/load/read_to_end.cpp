#include "read_to_end.h"

#include "app_error.h"
#include "load_control.h"
#include "regular_file.h"

#include <algorithm>
#include <cstdlib>

namespace octavue {

namespace {

// Pseudo-files are mostly a few KiB: the block starts small and doubles. Each read is bounded
// so that a cancel is seen between two of them.
constexpr std::size_t FirstBlock = std::size_t(64) << 10;
constexpr std::size_t LargestRead = std::size_t(1) << 20;

// Gives the block `capacity` bytes, keeping its contents; no zero fill. False when the memory
// cannot be had; the block is then as it was.
bool resize(FileBlock& block, std::size_t capacity) {
    void* moved = std::realloc(block.get(), capacity);
    if (!moved) return false;
    (void)block.release();
    block.reset(static_cast<std::uint8_t*>(moved));
    return true;
}

} // namespace

BytesRead readToEnd(RegularFile& file, std::size_t limit, LoadControl* control) {
    if (control) control->start(0);
    BytesRead read;
    std::size_t capacity = 0;
    for (;;) {
        if (control && control->cancelled()) throw LoadCancelled{};
        // One byte past the limit is room enough to learn that the file goes beyond it.
        if (read.size == capacity) {
            if (capacity > limit) throw AppError(messages::OutOfStreamMemory);
            capacity = std::min(std::max(capacity * 2, FirstBlock), limit + 1);
            if (!resize(read.block, capacity)) throw AppError(messages::OutOfStreamMemory);
        }
        const std::int64_t wanted = std::int64_t(std::min(capacity - read.size, LargestRead));
        const std::int64_t got = file.readFully(read.block.get() + read.size, wanted);
        read.size += std::size_t(got);
        if (control) control->setBytesRead(std::int64_t(read.size));
        if (got < wanted) break;
    }
    if (read.size > limit) throw AppError(messages::OutOfStreamMemory);
    if (read.size == 0)
        read.block.reset();
    else
        resize(read.block, read.size); // gives back the room left over, when it can
    return read;
}

} // namespace octavue
