#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace octavue::testing {

// The notices a worker thread gives its owner, counted, for a test to wait on. The listener
// holds the count itself, so a call after the test has let go of this object harms nothing
// (and still counts, for the test to see through a copy of this object).
class Notices {
  public:
    // With `holdFirst`, the first notice waits in the worker until release() (10 s at most),
    // so that the test takes the first news while the worker is held right after giving them.
    explicit Notices(bool holdFirst = false) : state_(std::make_shared<State>()) {
        state_->held = holdFirst;
    }

    std::function<void()> listener() const {
        return [state = state_] { state->tell(); };
    }

    int count() const {
        const std::lock_guard lock(state_->mutex);
        return state_->count;
    }

    // Waits until more than `seen` notices have come; false when none came within `timeout`.
    bool waitPast(int seen, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, timeout, [&] { return state_->count > seen; });
    }

    void release() {
        const std::lock_guard lock(state_->mutex);
        state_->held = false;
        state_->changed.notify_all();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int count = 0;
        bool held = false;

        void tell() {
            std::unique_lock lock(mutex);
            ++count;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(10), [this] { return !held; });
        }
    };

    std::shared_ptr<State> state_;
};

} // namespace octavue::testing
