#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace octavue {

// One call that may wait on a disk (a rename, a new folder, a move to the trash, the places'
// look-up) made on a thread of its own, so that a disk that stops answering never holds the
// window up. The thread is detached and shares only the hand-over with this object: letting go
// of it leaves a call stuck in the kernel to end alone, and its answer is then dropped.
template <typename Answer> class OffThread {
  public:
    OffThread() = default; // calls nothing
    // Runs `call`, then hands its answer to `done` on the call's thread, unless this object has
    // been let go of by then: `done` should only pass the answer on.
    OffThread(std::function<Answer()> call, std::function<void(Answer)> done)
        : handOver_(std::make_shared<HandOver>()) {
        handOver_->done = std::move(done);
        auto run = [handOver = handOver_, call = std::move(call)] {
            Answer answer = call();
            const std::lock_guard lock(handOver->mutex);
            if (handOver->done) handOver->done(std::move(answer));
        };
        try {
            std::thread(run).detach();
        } catch (const std::system_error&) {
            run(); // no thread to be had: here, then
        }
    }
    OffThread(OffThread&&) noexcept = default;
    OffThread& operator=(OffThread&& other) noexcept {
        if (this != &other) {
            letGo();
            handOver_ = std::move(other.handOver_);
        }
        return *this;
    }
    ~OffThread() { letGo(); }

  private:
    struct HandOver {
        std::mutex mutex;
        std::function<void(Answer)> done; // emptied when the owner lets go
    };

    void letGo() {
        if (!handOver_) return;
        const std::lock_guard lock(handOver_->mutex);
        handOver_->done = nullptr;
    }

    std::shared_ptr<HandOver> handOver_;
};

} // namespace octavue
