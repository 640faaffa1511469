#pragma once

#include "disk_workers.h"
#include "threads.h"
#include "work_hold.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace octavue {

// How a worker gets its thread: `startThread`, or `DiskWorkers::start` for work that may wait on
// a disk, which is counted.
using ThreadStart = bool (*)(std::function<void()>);

// One call made on a thread of its own, so that whatever it waits for (a disk that stops
// answering, a printing system) never holds the window up. Its answer comes back as a listing's
// news do: a notice on the call's thread, which passes it on to the owner's (qt/window_thread.h),
// then the owner takes it. The thread is detached and shares only the answer's box with this
// object, its owner's hold on it: letting go of it leaves a call stuck in the kernel to end
// alone, and no notice comes after that.
template <typename Answer> class OffThread {
  public:
    OffThread() = default; // calls nothing
    // Runs `call` on a thread from `start` (DiskWorkers unless told), then calls `answered` on
    // that thread: it should only pass the notice on. When no thread can be had, the call is
    // not made: `refused` is the answer, and `answered` is called here.
    OffThread(std::function<Answer()> call, std::function<void()> answered, Answer refused,
              ThreadStart start = &DiskWorkers::start) {
        const auto share = std::make_shared<Share>(std::move(answered));
        hold_ = WorkHold<Share>(share);
        started_ = start([share, call = std::move(call)] { give(*share, call()); });
        if (!started_) give(*share, std::move(refused));
    }

    // Whether the call got a thread (false: the answer is the refused one).
    bool started() const { return started_; }
    // The answer once it has come, the first time it is asked for.
    std::optional<Answer> take() { return hold_.take(); }

  private:
    using Share = WorkShare<std::optional<Answer>>;

    static void give(Share& share, Answer answer) {
        share.news.post([&](std::optional<Answer>& slot) { slot = std::move(answer); });
    }

    WorkHold<Share> hold_;
    bool started_ = false;
};

} // namespace octavue
