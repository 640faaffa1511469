#include "parallel_read.h"

#include "app_error.h"
#include "file_block.h"
#include "file_parts.h"
#include "load_control.h"
#include "regular_file.h"
#include "threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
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
// How often a waiting thread passes on the progress and looks for a cancel.
constexpr auto PollEvery = 10ms;

// A block of 2 MiB or more is aligned on 2 MiB and backed by 2 MiB pages, so that the kernel
// faults and clears it in 2 MiB steps instead of 4 KiB ones.
constexpr std::size_t HugePage = HugePageBytes;
constexpr auto Aligned = std::size_t(RegularFile::DirectAlignment);

bool wantsHugePages(std::size_t size, const ReadPlan& plan) {
    return plan.hugePages && size >= HugePage;
}

// No zero fill: every byte is overwritten by the readers.
FileBlock allocateBlock(std::size_t size, const ReadPlan& plan) {
    if (!wantsHugePages(size, plan))
        return FileBlock(static_cast<std::uint8_t*>(std::malloc(size)));
    return mappedFileBlock(size);
}

} // namespace

// The readers' news to the owner: only that the read moved on (more bytes in, or a failure); the
// owner then looks at the read itself.
struct ReadNews {};

// What the readers and the owner share: the news and the stop (WorkShare), the file, the block and
// the counters. The last of them to let go frees it, and the block.
struct SharedRead : WorkShare<ReadNews> {
    SharedRead(std::shared_ptr<const RegularFile> opened, std::size_t bytes, const ReadPlan& given)
        : WorkShare(nullptr), file(std::move(opened)), size(bytes), parts(size, given.partBytes),
          largestPiece(std::max<std::size_t>(given.partBytes, 1)), restHeld(given.restHeldAtMost),
          block(allocateBlock(size, given)), restGo(restHeld.count() == 0), plan(given) {
        if (!block) throw AppError(messages::OutOfStreamMemory);
        // Direct reads need an aligned block.
        if (plan.pastCache && wantsHugePages(size, plan)) pastCache = file->reopenPastCache();
    }

    // Holds a reader back until the rest may load.
    void waitForTheRest() {
        if (restGo) return;
        std::unique_lock lock(mutex);
        const auto released = [this] { return restGo || stop.stop_requested(); };
        restStarts.wait(lock, [&] { return released() || restAt; });
        if (!released()) restStarts.wait_until(lock, *restAt, released);
    }

    // An edge is in: once both are, the rest waits for its go restHeld at most.
    void edgeIn() {
        if (--edgesLeft > 0) return;
        const std::lock_guard lock(mutex);
        restAt = Clock::now() + restHeld;
        restStarts.notify_all();
    }

    // Lets the rest load, waking the readers held back.
    void letRestGo() {
        restGo = true;
        wakeHeldBack();
    }

    // Wakes the readers held back, to look again at the go and the stop. The lock, which a reader
    // holds from its look to its wait, makes sure it is waiting by then, or looks after the change.
    void wakeHeldBack() {
        const std::lock_guard lock(mutex);
        restStarts.notify_all();
    }

    // Gives up `holds` of the holds on the file; the last one closes it, so that a disk holds
    // nothing of the program's once every byte is in, or once no reader is left to read. A file
    // read whole that changed meanwhile is read once more first.
    void letGo(int holds) {
        if (holds == 0 || fileHolds.fetch_sub(holds) != holds) return;
        if (plan.readsAgainIfChanged && !failed && !stop.stop_requested() &&
            file->changedSinceOpen())
            readAgain();
        pastCache.reset();
        file.reset();
    }

    // Starts a second reading of the file at its path, which its owner takes in place of this
    // one once it is whole. A file that cannot be opened or held again keeps this reading.
    void readAgain() {
        ReadPlan once = plan;
        once.readsAgainIfChanged = false; // one more reading, not a chase after every write
        once.restHeldAtMost = {};
        try {
            auto again = std::make_unique<ParallelRead>(
                std::make_shared<const RegularFile>(file->path()), size, once);
            const std::lock_guard lock(mutex);
            second = std::move(again);
        } catch (const std::exception&) {
            return;
        }
        news.post(movedOn);
    }

    // Wakes the waiters and tells the owner.
    void changed() {
        {
            const std::lock_guard lock(mutex);
            moreIn.notify_all();
        }
        news.post(movedOn);
    }
    static void movedOn(ReadNews&) {} // the news holds nothing more

    // Both closed by the last reader to end (letGo).
    std::shared_ptr<const RegularFile> file;
    std::unique_ptr<const RegularFile> pastCache; // null: every read goes through the cache
    const std::size_t size;
    FileParts parts;
    const std::size_t largestPiece;
    const std::chrono::milliseconds restHeld;
    FileBlock block;

    std::atomic<std::size_t> nextPart{0};
    std::atomic<std::int64_t> bytesRead{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> restGo;
    std::atomic<int> edgesLeft{2};
    std::atomic<int> fileHolds{0}; // one a reader, and the starter's until all are started

    std::mutex mutex;
    std::condition_variable moreIn;
    std::condition_variable restStarts;
    std::optional<Clock::time_point> restAt; // guarded by mutex: the rest loads by then
    std::unique_ptr<ParallelRead> second;    // guarded by mutex: the file read once more
    const ReadPlan plan;

    // Whoever asks the readers to stop (the owner letting go, a cancel, a failure) wakes those
    // held back, here, on its own thread; it must not hold the mutex then.
    struct OnStop {
        SharedRead* read;
        void operator()() const { read->wakeHeldBack(); }
    };
    std::stop_callback<OnStop> wakeOnStop{stop.get_token(), OnStop{this}};
};

namespace {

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
    std::uint8_t* into = shared.block.get() + at;
    if (pastCache && at % Aligned == 0 && count >= Aligned) {
        const std::int64_t got =
            pastCache->readAt(into, std::int64_t(count / Aligned * Aligned), std::int64_t(at));
        if (got > 0) return got;
    }
    return shared.file->readAt(into, std::int64_t(count), std::int64_t(at));
}

// Reads `part` of the file into the block; false when the file fails or ends early. A part the
// page cache holds whole is copied from it; any other is read past it.
bool readPart(SharedRead& shared, FilePart& part, std::size_t& piece) {
    const RegularFile* pastCache =
        shared.pastCache && !shared.file->inPageCache(std::int64_t(part.from),
                                                      std::int64_t(part.to - part.from))
            ? shared.pastCache.get()
            : nullptr;
    for (std::size_t at = part.from; at < part.to && !shared.stop.stop_requested();) {
        const auto begun = Clock::now();
        const std::int64_t got = readPiece(shared, pastCache, at, std::min(piece, part.to - at));
        if (got <= 0) return false;
        at += std::size_t(got);
        // Counted before it is said to be in: whoever sees it in sees it counted.
        shared.bytesRead += got;
        part.filled.store(at - part.from, std::memory_order_release);
        shared.changed();
        piece = nextPiece(piece, Clock::now() - begun, shared.largestPiece);
    }
    return true;
}

// One reader: takes the next part not yet taken until none is left or the read stops. The reader
// that reads the second edge calls `afterEdges` once it is in.
void readParts(SharedRead& shared, const std::function<void()>& afterEdges = {}) {
    std::size_t piece = FirstPiece;
    while (!shared.stop.stop_requested()) {
        const std::size_t next = shared.nextPart.fetch_add(1);
        if (next >= shared.parts.count()) return;
        if (next >= 2) shared.waitForTheRest(); // parts 0 and 1 are the edges
        if (!readPart(shared, shared.parts[next], piece)) {
            shared.failed = true;
            shared.stop.request_stop();
            shared.changed();
            return;
        }
        if (next < 2) shared.edgeIn();
        if (next == 1 && afterEdges) afterEdges();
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
    const auto read = [shared] {
        readParts(*shared);
        shared->letGo(1);
    };
    int started = 0;
    while (started < count && startThread(read)) ++started;
    return started;
}

// Starts the readers after the first: as many as the plan wants, one a processor for a file the
// page cache holds whole, never more than its parts. Asked once the edges are in, on the first
// reader's thread: the page cache's word on a whole large file takes milliseconds (3 ms for
// 1 GiB).
void startOthers(const std::shared_ptr<SharedRead>& shared) {
    const bool cached = shared->file->inPageCache(0, std::int64_t(shared->size));
    const int wanted = cached ? readersForCopies(shared->plan) : shared->plan.readers;
    const int others =
        int(std::clamp<std::size_t>(shared->parts.count(), 1, std::size_t(std::max(wanted, 1)))) -
        1;
    shared->fileHolds += others; // the first reader's hold keeps the count above none meanwhile
    shared->letGo(others - startReaders(shared, others));
}

} // namespace

ParallelRead::ParallelRead() = default;

ParallelRead::ParallelRead(std::shared_ptr<const RegularFile> file, std::size_t size,
                           ReadPlan plan) {
    const auto shared = std::make_shared<SharedRead>(std::move(file), size, plan);
    hold_ = WorkHold<SharedRead>(shared);
    // The first reader reads the edges, then starts the others: the first pages wait for the
    // edges alone, not for threads to be made nor for the page cache's word on the whole file.
    shared->fileHolds = 2; // the first reader's and this one's
    const auto first = [shared] {
        readParts(*shared, [&shared] { startOthers(shared); });
        shared->letGo(1);
    };
    const bool started = startThread(first);
    if (!started) readParts(*shared); // no thread to be had: read here, whole
    shared->letGo(started ? 1 : 2);
}

ParallelRead::ParallelRead(ParallelRead&& other) noexcept = default;
ParallelRead& ParallelRead::operator=(ParallelRead&& other) noexcept = default;
ParallelRead::~ParallelRead() = default;

void ParallelRead::loadRest() {
    SharedRead* shared = hold_.share();
    if (shared && !shared->restGo) shared->letRestGo();
}

std::span<const std::uint8_t> ParallelRead::bytes() const {
    const SharedRead* shared = hold_.share();
    if (!shared) return {};
    return {shared->block.get(), shared->size};
}

bool ParallelRead::holds(std::size_t from, std::size_t to) const {
    const SharedRead* shared = hold_.share();
    return !shared || shared->parts.holds(from, to);
}

std::int64_t ParallelRead::bytesRead() const {
    const SharedRead* shared = hold_.share();
    return shared ? shared->bytesRead.load() : 0;
}

bool ParallelRead::failed() const {
    const SharedRead* shared = hold_.share();
    return shared && shared->failed;
}

void ParallelRead::waitFor(std::size_t from, std::size_t to, LoadControl* control) {
    SharedRead* shared = hold_.share();
    if (!shared) return;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        const bool in = shared->parts.holds(from, to); // first, so the progress passed counts it
        if (control) {
            control->setBytesRead(shared->bytesRead);
            if (control->cancelled()) {
                lock.unlock(); // the stop wakes the readers held back, which takes the lock
                shared->stop.request_stop();
                throw LoadCancelled{};
            }
        }
        if (shared->failed) throw AppError(messages::StreamReadError);
        if (in) return;
        shared->moreIn.wait_for(lock, PollEvery);
    }
}

void ParallelRead::whenChanged(std::function<void()> changed) {
    if (SharedRead* shared = hold_.share()) shared->news.listen(std::move(changed));
}

void ParallelRead::takeNews() {
    hold_.take();
}

bool ParallelRead::reads() const {
    return hold_.share() != nullptr;
}

std::unique_ptr<ParallelRead> ParallelRead::takeSecondReading() {
    SharedRead* shared = hold_.share();
    if (!shared) return nullptr;
    const std::lock_guard lock(shared->mutex);
    return std::move(shared->second);
}

} // namespace octavue
