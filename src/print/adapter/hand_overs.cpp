/*
 * Counts hand-overs under a mutex; each begin needs its own end.
 */
#include "hand_overs.h"

namespace octavue {

void HandOvers::begin() {
    const std::lock_guard lock(mutex_);
    ++running_;
}

void HandOvers::end() {
    {
        const std::lock_guard lock(mutex_);
        --running_;
    }
    ended_.notify_all();
}

bool HandOvers::waitUntilNone(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    // Returns at once if the count is already 0; a spurious wake-up re-checks it.
    return ended_.wait_for(lock, bound, [this] { return running_ == 0; });
}

} // namespace octavue
