#pragma once

#include <atomic>
#include <cstdint>

namespace octavue {

// Thrown by a load that was cancelled. It is not an AppError: the user asked for it, so there
// is no message to show.
struct LoadCancelled {};

// The link between a whole-file load and another thread that waits for it: that thread reads
// the progress and may cancel. Every member may be called from any thread at any time.
// One control serves one load.
class LoadControl {
  public:
    // Asks the load to stop: its readers stop soon, its memory is freed and it throws
    // LoadCancelled, leaving the stream as it was. A cancel that comes before the load
    // starts, or while it finishes, still wins.
    void cancel() noexcept { cancelled_.store(true); }
    bool cancelled() const noexcept { return cancelled_.load(); }

    // Bytes of the file already in memory.
    std::int64_t bytesRead() const noexcept { return bytesRead_.load(); }
    // The bytes the load expects: the file's size, or 0 while it is not known (before the
    // file is open, and for a /proc or /sys file, whose size shows only at its end).
    std::int64_t total() const noexcept { return total_.load(); }

    // For the load itself.
    void start(std::int64_t total) noexcept {
        bytesRead_.store(0);
        total_.store(total);
    }
    void setBytesRead(std::int64_t bytes) noexcept { bytesRead_.store(bytes); }

  private:
    std::atomic<bool> cancelled_{false};
    std::atomic<std::int64_t> bytesRead_{0};
    std::atomic<std::int64_t> total_{0};
};

} // namespace octavue
