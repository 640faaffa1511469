#include "memory_stream.h"

#include "app_error.h"
#include "load_control.h"
#include "parallel_read.h"
#include "read_here.h"
#include "read_to_end.h"
#include "regular_file.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace octavue {

namespace {

constexpr std::int64_t LargestSize = std::numeric_limits<std::int32_t>::max();
// Below this a file is read on the loading thread: starting readers costs more than they save
// (bench/README.md).
constexpr std::size_t ParallelFrom = std::size_t(2) << 20;

// A file's bytes are read into memory of the program's own. A private mapping of the file
// would spare the kernel clearing the pages first, but its pages vanish (SIGBUS) when another
// program shortens the file.
BytesRead readWhole(const std::shared_ptr<RegularFile>& file, LoadControl* control,
                    const std::shared_ptr<BlockReserve>& blocks) {
    if (file->isPseudoFile()) return readToEnd(*file, std::size_t(LargestSize), control);

    const std::int64_t size = file->size();
    if (size > LargestSize) throw AppError(messages::OutOfStreamMemory);
    if (control) control->start(size);
    if (size == 0) return {};
    if (std::size_t(size) < ParallelFrom)
        return {readHere(*file, std::size_t(size), control), std::size_t(size)};
    return {readInParallel(file, std::size_t(size), control, {}, blocks), std::size_t(size)};
}

} // namespace

void MemoryStream::loadFromFile(const std::string& path, LoadControl* control,
                                const std::shared_ptr<BlockReserve>& blocks) {
    if (control && control->cancelled()) throw LoadCancelled{};
    BytesRead read = readWhole(std::make_shared<RegularFile>(path), control, blocks);
    if (control && control->cancelled()) throw LoadCancelled{};

    data_ = std::move(read.block);
    size_ = static_cast<std::int32_t>(read.size);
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

} // namespace octavue
