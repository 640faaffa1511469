#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace octavue {

// The print jobs being handed to the printing system right now. When the program ends, the
// command that prints waits for them a moment: a job sent just before "Quitter" still reaches
// the printer, while a printing system slow to take it never holds the end up for long. Every
// member may be called from any thread.
class HandOvers {
  public:
    void begin();
    void end();
    // Waits until no hand-over is going on, at most `bound`; false when one still is.
    bool waitUntilNone(std::chrono::milliseconds bound);

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0; // guarded by mutex_
};

} // namespace octavue
