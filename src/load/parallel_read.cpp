#include "parallel_read.h"

#include "app_error.h"
#include "block_reserve.h"
#include "load_control.h"
#include "regular_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace octavue {

namespace {

// The plan's defaults (8 readers, or one a processor for a file wholly in the page cache; parts
// of 4 MiB; 2 MiB pages; parts the cache lacks read past it) are the fastest that
// bench/load_bench found; its figures are in bench/README.md.

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Each pread is kept to about PieceTime, so that a reader notices a stop soon even on a slow
// source: pieces double while they take under a quarter of it and halve while they take more.
constexpr auto PieceTime = 40ms;
constexpr std::size_t FirstPiece = std::size_t(64) << 10;
constexpr std::size_t SmallestPiece = std::size_t(16) << 10;
// How often the waiting thread passes on the progress and looks for a cancel.
constexpr auto PollEvery = 10ms;
// How long readers get to end once the load stops; one still in its read after that is left
// to end alone, and frees its share of the file and block when it does.
constexpr auto Grace = 100ms;

// A block of 2 MiB or more comes from the block reserve: aligned on 2 MiB and backed by 2 MiB
// pages, so that the kernel faults and clears it in 2 MiB steps instead of 4 KiB ones, and
// reusing the block of a file closed just before, whose pages need no clearing at all.
constexpr std::size_t HugePage = BlockReserve::PageBytes;

// No zero fill: every byte is overwritten by the readers.
FileBlock allocateBlock(std::size_t size, bool onHugePages,
                        const std::shared_ptr<BlockReserve>& blocks) {
    if (!onHugePages) return FileBlock(static_cast<std::uint8_t*>(std::malloc(size)));
    return mappedFileBlock(size, blocks);
}

bool wantsHugePages(std::size_t size, const ReadPlan& plan) {
    return plan.hugePages && size >= HugePage;
}

// What the readers and the waiting thread share; the last of them to let go frees it.
struct SharedRead {
    SharedRead(std::shared_ptr<const RegularFile> opened, std::size_t bytes, const ReadPlan& plan,
               const std::shared_ptr<BlockReserve>& blocks)
        : file(std::move(opened)), size(bytes), partBytes(std::max<std::size_t>(plan.partBytes, 1)),
          block(allocateBlock(size, wantsHugePages(size, plan), blocks)) {
        if (!block) throw AppError(messages::OutOfStreamMemory);
        // Direct reads need an aligned block.
        if (plan.pastCache && wantsHugePages(size, plan)) pastCache = file->reopenPastCache();
    }

    const std::shared_ptr<const RegularFile> file;
    std::unique_ptr<const RegularFile> pastCache; // null: every read goes through the cache
    const std::size_t size;
    const std::size_t partBytes;
    FileBlock block;

    std::atomic<std::size_t> nextPart{0};
    std::atomic<std::int64_t> bytesRead{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};

    std::mutex mutex;
    std::condition_variable readerEnded;
    int running = 0; // guarded by mutex
};

std::size_t nextPiece(std::size_t piece, Clock::duration took, std::size_t largest) {
    if (took < PieceTime / 4) return std::min(piece * 2, largest);
    if (took > PieceTime) return std::max(piece / 2, SmallestPiece);
    return piece;
}

// One read of up to `count` bytes at `at`. With `pastCache`, the disk writes its whole aligned
// blocks straight into the block; a tail, or a read the file system refuses, goes through the
// cache, which also tells a real end of file or error.
std::int64_t readPiece(const SharedRead& shared, const RegularFile* pastCache, std::size_t at,
                       std::size_t count) {
    constexpr auto Aligned = std::size_t(RegularFile::DirectAlignment);
    std::uint8_t* into = shared.block.get() + at;
    if (pastCache && at % Aligned == 0 && count >= Aligned) {
        const std::int64_t got =
            pastCache->readAt(into, std::int64_t(count / Aligned * Aligned), std::int64_t(at));
        if (got > 0) return got;
    }
    return shared.file->readAt(into, std::int64_t(count), std::int64_t(at));
}

// Reads [at, end) of the file into the block; false when the file fails or ends early. A part
// the page cache holds whole is copied from it; any other is read past it.
bool readPart(SharedRead& shared, std::size_t at, std::size_t end, std::size_t& piece) {
    const RegularFile* pastCache =
        shared.pastCache && !shared.file->inPageCache(std::int64_t(at), std::int64_t(end - at))
            ? shared.pastCache.get()
            : nullptr;
    while (at < end && !shared.stop) {
        const auto begun = Clock::now();
        const std::int64_t got = readPiece(shared, pastCache, at, std::min(piece, end - at));
        if (got <= 0) return false;
        at += std::size_t(got);
        shared.bytesRead += got;
        piece = nextPiece(piece, Clock::now() - begun, shared.partBytes);
    }
    return true;
}

// One reader: takes the next part not yet taken until none is left or the load stops.
void readParts(SharedRead& shared) {
    std::size_t piece = FirstPiece;
    while (!shared.stop) {
        const std::size_t from = shared.nextPart.fetch_add(shared.partBytes);
        if (from >= shared.size) return;
        if (!readPart(shared, from, std::min(shared.size, from + shared.partBytes), piece)) {
            shared.failed = true;
            shared.stop = true;
            return;
        }
    }
}

// A file the page cache holds whole is copied from memory: more readers than processors only
// queue for them, and for the kernel's locks when it has to gather 2 MiB pages.
int readersForCopies(const ReadPlan& plan) {
    if (plan.cachedReaders > 0) return plan.cachedReaders;
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Starts up to `count` detached readers; returns how many the system gave.
int startReaders(const std::shared_ptr<SharedRead>& shared, int count) {
    int started = 0;
    for (; started < count; ++started) {
        {
            const std::lock_guard lock(shared->mutex);
            ++shared->running;
        }
        try {
            std::thread([shared] {
                readParts(*shared);
                const std::lock_guard lock(shared->mutex);
                --shared->running;
                shared->readerEnded.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            const std::lock_guard lock(shared->mutex);
            --shared->running;
            break;
        }
    }
    return started;
}

// Waits for the readers, passing their progress to `control` and its cancel to them. Returns
// when every reader has ended, or when the load has stopped and Grace has passed.
void waitForReaders(SharedRead& shared, LoadControl* control) {
    std::unique_lock lock(shared.mutex);
    std::optional<Clock::time_point> stoppedAt;
    while (shared.running > 0) {
        shared.readerEnded.wait_for(lock, PollEvery);
        if (control) {
            control->setBytesRead(shared.bytesRead);
            if (control->cancelled()) shared.stop = true;
        }
        if (!shared.stop) continue;
        if (!stoppedAt)
            stoppedAt = Clock::now();
        else if (Clock::now() - *stoppedAt >= Grace)
            return;
    }
    if (control) control->setBytesRead(shared.bytesRead);
}

} // namespace

FileBlock readInParallel(std::shared_ptr<const RegularFile> file, std::size_t size,
                         LoadControl* control, ReadPlan plan,
                         const std::shared_ptr<BlockReserve>& blocks) {
    const auto shared = std::make_shared<SharedRead>(std::move(file), size, plan, blocks);
    const std::size_t parts = (size + shared->partBytes - 1) / shared->partBytes;
    const int wanted =
        shared->file->inPageCache(0, std::int64_t(size)) ? readersForCopies(plan) : plan.readers;
    const int readers = int(std::clamp<std::size_t>(parts, 1, std::size_t(std::max(wanted, 1))));
    if (startReaders(shared, readers) == 0)
        readParts(*shared); // no thread to be had: read here, without a cancel
    waitForReaders(*shared, control);
    if (control && control->cancelled()) throw LoadCancelled{};
    if (shared->failed) throw AppError(messages::StreamReadError);
    return std::move(shared->block);
}

} // namespace octavue
