#include "memory_stream.h"

#include "app_error.h"
#include "regular_file.h"

#include <limits>
#include <new>

namespace octavue {

void MemoryStream::loadFromFile(const std::string& path) {
    RegularFile file(path);
    const std::int64_t size = file.size();
    if (size > std::numeric_limits<std::int32_t>::max())
        throw AppError(messages::OutOfStreamMemory);

    std::unique_ptr<std::uint8_t[]> block;
    if (size > 0) {
        try {
            // No zero fill: every byte is overwritten by the read just after.
            block = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(size));
        } catch (const std::bad_alloc&) {
            throw AppError(messages::OutOfStreamMemory);
        }
        if (file.readFully(block.get(), size) != size) throw AppError(messages::StreamReadError);
    }
    data_ = std::move(block);
    size_ = static_cast<std::int32_t>(size);
    position_ = 0;
}

std::int32_t MemoryStream::seek(std::int32_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? position_
                                                              : size_;
    position_ = static_cast<std::int32_t>(base + offset);
    return position_;
}

} // namespace octavue
