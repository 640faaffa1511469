#pragma once

#include "file_parts.h"
#include "work_hold.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace octavue {

class LoadControl;
class RegularFile;
struct SharedRead; // what a read's threads share with its owner

// How a file is read: `readers` threads take parts of `partBytes` bytes in turn (`cachedReaders`
// threads when the page cache holds the whole file; 0 for one a processor), into a block backed
// by 2 MiB pages when `hugePages` (and the block is that large). With `pastCache`, a part the
// page cache does not hold whole is read past the cache, straight into the block (only into a
// block on 2 MiB pages, which is aligned for it). The defaults are the measured best (see the
// .cpp). With `restHeldAtMost`, the rest after the first and last EdgeBytes waits for
// loadRest(), or that long at most once they are in.
struct ReadPlan {
    int readers = 8;
    std::size_t partBytes = std::size_t(4) << 20;
    bool hugePages = true;
    bool pastCache = true;
    int cachedReaders = 0;
    std::chrono::milliseconds restHeldAtMost{0};
    // A file that changed while it was read (RegularFile::changedSinceOpen) is read once more,
    // whole, from its path (takeSecondReading).
    bool readsAgainIfChanged = true;
};

// A file being read by detached threads into a block of its own: first its first and last
// EdgeBytes, then, once the owner says so, the rest from the start on, each byte once. This object
// is its owner's hold on the read (a WorkHold). The threads share the file and the block with it,
// so that one stuck in a read that never ends holds nothing up: letting go of this object stops
// them within a read of about 40 ms, and the last of them to end frees the block. The file is the
// readers' alone: the last of them to end closes it, once every byte is in or the read has stopped,
// while the owner may keep the block.
class ParallelRead {
  public:
    ParallelRead(); // reads nothing
    // Starts reading the first `size` bytes of `file` (size > 0). Throws AppError "Plus de
    // mémoire lors de l'expansion du flux mémoire" when no block of that size can be had,
    // before anything is read.
    ParallelRead(std::shared_ptr<const RegularFile> file, std::size_t size, ReadPlan plan = {});
    // Out of line, with the destructor: only the .cpp knows what the readers share.
    ParallelRead(ParallelRead&& other) noexcept;
    ParallelRead& operator=(ParallelRead&& other) noexcept;
    ~ParallelRead();

    // The whole block; only the ranges that holds() reports may be read while the read goes on.
    std::span<const std::uint8_t> bytes() const;
    // True when every byte of [from, to) is in the block.
    bool holds(std::size_t from, std::size_t to) const;
    // Bytes already in the block.
    std::int64_t bytesRead() const;
    // True once a read failed or the file ended early: the missing bytes will never come.
    bool failed() const;

    // Lets the readers go on with the rest of the file: the owner holds them back while it
    // shows the first pages, which the rest's reads would slow down.
    void loadRest();

    // Waits until [from, to) is in, passing the progress to `control` (when given). Throws
    // AppError "Erreur de lecture du flux" once the read has failed, and LoadCancelled once
    // `control` is cancelled, which also stops the readers.
    void waitFor(std::size_t from, std::size_t to, LoadControl* control);

    // Has `changed` called when more bytes are in and when the read fails, on a reader's thread
    // and under the lock of the read's news: it should only pass the notice on. After a call, the
    // next comes only once the owner has taken the news (takeNews); a function given after news
    // came is called at once, here. An empty function stops the calls: once this returns, the
    // function given before is not called any more.
    void whenChanged(std::function<void()> changed);
    // Takes the news, so that the next change calls the function again: the owner takes it
    // before it looks at the read, and so misses no change after its look.
    void takeNews();

    // Whether this reads a file (false once moved from, or made empty).
    bool reads() const;
    // Once every byte is in, a file that changed meanwhile is read again from the start, at its
    // path, by readers of a second reading: news come then, and this hands it over, once. Null
    // until then, and for a file that did not change. It is the owner's to take in place of this
    // reading once it holds every byte; a second reading that fails leaves this one as the file.
    std::unique_ptr<ParallelRead> takeSecondReading();

  private:
    WorkHold<SharedRead> hold_;
};

} // namespace octavue
