#include "memory_stream.h"

#include "app_error.h"
#include "regular_file.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace octavue {

namespace {

// A block of the file's size, read whole. A private mapping of the file would spare the kernel
// clearing the pages first, but its pages vanish (SIGBUS) when another program shortens the
// file, so the bytes are read into memory of the program's own.
FileBlock copyOf(RegularFile& file, std::size_t size) {
    // No zero fill: every byte is overwritten by the read.
    FileBlock block(static_cast<std::uint8_t*>(std::malloc(size)));
    if (!block) throw AppError(messages::OutOfStreamMemory);
    if (file.readFully(block.get(), std::int64_t(size)) != std::int64_t(size))
        throw AppError(messages::StreamReadError);
    return block;
}

} // namespace

void FreeFileBlock::operator()(std::uint8_t* block) const {
    std::free(block);
}

void MemoryStream::loadFromFile(const std::string& path) {
    RegularFile file(path);
    const std::int64_t size = file.size();
    if (size > std::numeric_limits<std::int32_t>::max())
        throw AppError(messages::OutOfStreamMemory);

    data_ = size > 0 ? copyOf(file, std::size_t(size)) : FileBlock();
    size_ = static_cast<std::int32_t>(size);
    position_ = 0;
}

MemoryStream MemoryStream::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw AppError(messages::OutOfStreamMemory);
    MemoryStream stream;
    if (!bytes.empty()) {
        stream.data_.reset(static_cast<std::uint8_t*>(std::malloc(bytes.size())));
        if (!stream.data_) throw AppError(messages::OutOfStreamMemory);
        std::memcpy(stream.data_.get(), bytes.data(), bytes.size());
    }
    stream.size_ = static_cast<std::int32_t>(bytes.size());
    return stream;
}

std::int32_t MemoryStream::seek(std::int32_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? position_
                                                              : size_;
    position_ = static_cast<std::int32_t>(base + offset);
    return position_;
}

} // namespace octavue
