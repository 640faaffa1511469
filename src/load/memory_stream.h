#pragma once

#include "file_block.h"
#include "parallel_read.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace octavue {

class LoadControl;
class RegularFile;

// A whole file held in memory, or on its way there. Its size is 32-bit signed, so a file must
// be below 2 GiB to load.
class MemoryStream {
  public:
    MemoryStream() = default;

    // Replaces the contents by the file at `path` and returns once its first and last pages are
    // in. The rest loads behind on threads of its own once loadRest() or waitFor() is called, or
    // a tenth of a second after those pages are in. A file of the kernel's own (/proc, /sys) is
    // read to its end, whatever size it claims, and a file under 2 MiB that the page cache holds
    // is read whole on this thread, before this returns; any other file must deliver exactly
    // the size it had when opened.
    // Throws AppError with the program's message when the file cannot be opened, does not fit
    // in memory or its first or last pages cannot be read. With a `control`, another thread may
    // follow the progress and cancel: the load then throws LoadCancelled. On any throw the
    // stream stays as it was. Replacing or destroying the stream stops the load behind and
    // gives its memory back to the system.
    void startLoading(const std::string& path, LoadControl* control = nullptr);

    // startLoading(), then waits for the rest: the whole file, or the throw of startLoading or
    // of waitFor. On any throw the stream stays as it was.
    void loadFromFile(const std::string& path, LoadControl* control = nullptr);

    // A stream holding a copy of `bytes`: for bytes already in memory. Throws
    // AppError as loadFromFile does when they do not fit the stream or in memory.
    static MemoryStream fromBytes(std::span<const std::uint8_t> bytes);

    std::int32_t size() const { return size_; }
    // Every byte of the file; while it loads, only the ranges that holds() reports may be read.
    std::span<const std::uint8_t> bytes() const;

    // True when the bytes [from, to) are in memory.
    bool holds(std::int64_t from, std::int64_t to) const;
    // Bytes in memory.
    std::int64_t bytesRead() const;
    // True once the load behind the first pages has failed: a read error, or a file that
    // ended early. The bytes that held() stay readable.
    bool failed() const;
    // Lets the rest of the file load: the first pages are on show.
    void loadRest();
    // Lets the rest load (loadRest) and waits until [from, to) is in memory, passing the progress
    // to `control` when given. Throws AppError "Erreur de lecture du flux" once the load has
    // failed, and LoadCancelled once `control` is cancelled, which stops the load.
    void waitFor(std::int64_t from, std::int64_t to, LoadControl* control = nullptr);
    // Has `changed` called when more bytes are in and when the load fails, on a loading thread
    // and under its news' lock: it should only pass the notice on. After a call, the next comes
    // once the news is taken (takeNews); a function given after news came is called at once.
    // An empty function stops the calls.
    void whenChanged(std::function<void()> changed);
    // Takes the load's news, before a look at the stream: the next change calls again.
    // A file that changed while it loaded is read once more, whole, behind the first reading;
    // once that second reading holds every byte it takes the first one's place, and this returns
    // true: the bytes are now those of one version of the file, and what shows them is to be
    // shown again. A second reading that fails leaves the first.
    bool takeNews();

  private:
    MemoryStream(FileBlock whole, ParallelRead reading, std::size_t size);
    // The file's first and last pages in, or the whole file when it is read here.
    static MemoryStream started(const std::shared_ptr<RegularFile>& file, LoadControl* control);

    FileBlock whole_;      // a file read before startLoading returned
    ParallelRead reading_; // a file read behind it
    ParallelRead again_;   // that file read once more, when it changed meanwhile
    std::function<void()> listener_;
    std::int32_t size_ = 0;
};

} // namespace octavue
