#include "memory_stream.h"

#include "app_error.h"
#include "load_control.h"
#include "parallel_read.h"
#include "read_here.h"
#include "read_to_end.h"
#include "regular_file.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace octavue {

namespace {

constexpr std::int64_t LargestSize = std::numeric_limits<std::int32_t>::max();
// Below this a file in the page cache is read on the loading thread: starting readers costs more
// than they save (bench/README.md). One that must come from a disk or a network gets readers
// whatever its size, so that its first and last pages come first.
constexpr std::size_t ParallelFrom = std::size_t(2) << 20;
// The rest of a file waits for loadRest() at most this long: the first pages show sooner when
// its reads do not compete with their painting, but nothing must wait on a window for ever.
constexpr std::chrono::milliseconds RestHeldAtMost{100};

// Reads a small file here, once more when it changed meanwhile: one version of it, unless it is
// rewritten again during the second reading. One that cannot be read again keeps the first.
FileBlock readSmall(const RegularFile& file, std::size_t size, LoadControl* control) {
    FileBlock block = readHere(file, size, control);
    if (!file.changedSinceOpen()) return block;
    try {
        return readHere(RegularFile(file.path()), size, control);
    } catch (const AppError&) {
        return block;
    }
}

} // namespace

MemoryStream::MemoryStream(FileBlock whole, ParallelRead reading, std::size_t size)
    : whole_(std::move(whole)), reading_(std::move(reading)), size_(std::int32_t(size)) {}

// A file's bytes are read into memory of the program's own. A private mapping of the file
// would spare the kernel clearing the pages first, but its pages vanish (SIGBUS) when another
// program shortens the file.
MemoryStream MemoryStream::started(const std::shared_ptr<RegularFile>& file, LoadControl* control) {
    if (file->isPseudoFile()) {
        BytesRead read = readToEnd(*file, std::size_t(LargestSize), control);
        return {std::move(read.block), {}, read.size};
    }
    const std::int64_t size = file->size();
    if (size > LargestSize) throw AppError(messages::OutOfStreamMemory);
    if (control) control->start(size);
    if (size == 0) return {};
    if (std::size_t(size) < ParallelFrom && file->inPageCache(0, size))
        return {readSmall(*file, std::size_t(size), control), {}, std::size_t(size)};
    const ReadPlan plan{.restHeldAtMost = RestHeldAtMost};
    MemoryStream stream{{}, ParallelRead(file, std::size_t(size), plan), std::size_t(size)};
    const auto edge = std::size_t(std::min<std::int64_t>(size, EdgeBytes));
    stream.reading_.waitFor(0, edge, control);
    stream.reading_.waitFor(std::size_t(size) - edge, std::size_t(size), control);
    return stream;
}

void MemoryStream::startLoading(const std::string& path, LoadControl* control) {
    if (control && control->cancelled()) throw LoadCancelled{};
    MemoryStream stream = started(std::make_shared<RegularFile>(path), control);
    if (control && control->cancelled()) throw LoadCancelled{};
    *this = std::move(stream);
}

void MemoryStream::loadFromFile(const std::string& path, LoadControl* control) {
    MemoryStream stream;
    stream.startLoading(path, control);
    stream.waitFor(0, stream.size(), control);
    *this = std::move(stream);
}

std::span<const std::uint8_t> MemoryStream::bytes() const {
    if (!whole_) return reading_.bytes();
    return {whole_.get(), std::size_t(size_)};
}

bool MemoryStream::holds(std::int64_t from, std::int64_t to) const {
    return from >= to || reading_.holds(std::size_t(from), std::size_t(to));
}

std::int64_t MemoryStream::bytesRead() const {
    return whole_ ? size_ : reading_.bytesRead();
}

bool MemoryStream::failed() const {
    return reading_.failed();
}

void MemoryStream::loadRest() {
    reading_.loadRest();
}

void MemoryStream::waitFor(std::int64_t from, std::int64_t to, LoadControl* control) {
    reading_.loadRest();
    if (from < to) reading_.waitFor(std::size_t(from), std::size_t(to), control);
}

void MemoryStream::whenChanged(std::function<void()> changed) {
    listener_ = std::move(changed);
    reading_.whenChanged(listener_);
    again_.whenChanged(listener_);
}

bool MemoryStream::takeNews() {
    reading_.takeNews();
    if (auto second = reading_.takeSecondReading()) {
        again_ = std::move(*second);
        again_.whenChanged(listener_);
    }
    if (!again_.reads()) return false;
    again_.takeNews();
    if (again_.failed()) {
        again_ = {}; // the file as it was first read stays
        return false;
    }
    if (!again_.holds(0, std::size_t(size_))) return false;
    reading_ = std::exchange(again_, {});
    return true;
}

MemoryStream MemoryStream::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw AppError(messages::OutOfStreamMemory);
    MemoryStream stream;
    if (!bytes.empty()) {
        stream.whole_.reset(static_cast<std::uint8_t*>(std::malloc(bytes.size())));
        if (!stream.whole_) throw AppError(messages::OutOfStreamMemory);
        std::memcpy(stream.whole_.get(), bytes.data(), bytes.size());
    }
    stream.size_ = static_cast<std::int32_t>(bytes.size());
    return stream;
}

} // namespace octavue
