#include "read_here.h"

#include "app_error.h"
#include "load_control.h"
#include "regular_file.h"

#include <algorithm>
#include <cstdlib>

namespace octavue {

namespace {

// As cat reads; small enough that a cancel is seen soon even on a slow source.
constexpr std::size_t PieceBytes = std::size_t(128) << 10;

} // namespace

FileBlock readHere(const RegularFile& file, std::size_t size, LoadControl* control) {
    // No zero fill: every byte is overwritten.
    FileBlock block(static_cast<std::uint8_t*>(std::malloc(size)));
    if (!block) throw AppError(messages::OutOfStreamMemory);
    for (std::size_t at = 0; at < size;) {
        if (control && control->cancelled()) throw LoadCancelled{};
        const std::size_t count = std::min(PieceBytes, size - at);
        const std::int64_t got =
            file.readAt(block.get() + at, std::int64_t(count), std::int64_t(at));
        if (got <= 0) throw AppError(messages::StreamReadError);
        at += std::size_t(got);
        if (control) control->setBytesRead(std::int64_t(at));
    }
    return block;
}

} // namespace octavue
