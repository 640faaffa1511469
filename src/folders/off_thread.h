#pragma once

#include "disk_workers.h"
#include "news_box.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace octavue {

// One call that may wait on a disk (a rename, a new folder, a move to the trash, the places'
// look-up, a folder's rights) made on a thread of its own (DiskWorkers), so that a disk that stops
// answering never holds the window up. Its answer comes back as a listing's news do: a notice on
// the call's thread, then the owner takes it. The thread is detached and shares only the answer's
// box with this object: letting go of it leaves a call stuck in the kernel to end alone, and no
// notice comes after that.
template <typename Answer> class OffThread {
  public:
    OffThread() = default; // calls nothing
    // Runs `call`, then calls `answered` on the call's thread: it should only pass the notice
    // on. When no thread can be had (DiskWorkers), the call is not made: `refused` is the
    // answer, and `answered` is called here.
    OffThread(std::function<Answer()> call, std::function<void()> answered, Answer refused)
        : box_(std::make_shared<Box>(std::move(answered))) {
        const bool started =
            DiskWorkers::start([box = box_, call = std::move(call)] { give(*box, call()); });
        if (!started) give(*box_, std::move(refused));
    }
    OffThread(OffThread&&) noexcept = default;
    OffThread& operator=(OffThread&& other) noexcept {
        if (this != &other) {
            letGo();
            box_ = std::move(other.box_);
        }
        return *this;
    }
    ~OffThread() { letGo(); }

    // The answer once it has come, the first time it is asked for.
    std::optional<Answer> take() { return box_ ? box_->take() : std::nullopt; }

  private:
    using Box = NewsBox<std::optional<Answer>>;

    static void give(Box& box, Answer answer) {
        box.post([&](std::optional<Answer>& slot) { slot = std::move(answer); });
    }

    void letGo() {
        if (box_) box_->close();
    }

    std::shared_ptr<Box> box_;
};

} // namespace octavue
