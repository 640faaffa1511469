#pragma once

#include "news_box.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace octavue {

// What a worker shares with its owner: the news it leaves for the owner, whose listener is told
// on the worker's thread (NewsBox), and the owner's word to stop. A worker that must do more when
// told to stop (wake a wait) registers a std::stop_callback on `stop`.
template <typename News> struct WorkShare {
    explicit WorkShare(std::function<void()> notice) : news(std::move(notice)) {}

    NewsBox<News> news;
    std::stop_source stop;
};

// The owner's hold on a worker sharing `Share` (a WorkShare, or one that adds to it). Letting go
// of it (destroying it, or assigning another) tells the worker to stop and closes its news box:
// no notice comes after that. It never waits for the worker, which may be stuck for good in a
// call to a disk that does not answer; that call is left to end alone.
template <typename Share> class WorkHold {
  public:
    WorkHold() = default; // holds nothing
    explicit WorkHold(std::shared_ptr<Share> share) : share_(std::move(share)) {}
    WorkHold(WorkHold&&) noexcept = default;
    WorkHold& operator=(WorkHold&& other) noexcept {
        if (this != &other) {
            letGo();
            share_ = std::move(other.share_);
        }
        return *this;
    }
    ~WorkHold() { letGo(); }

    // What the worker has left since the last take (empty news when holding nothing).
    auto take() { return share_ ? share_->news.take() : decltype(share_->news.take()){}; }

    // The share itself (null when holding nothing), for an owner that works on it too, as a
    // file's readers' owner waits on their block and reads it.
    Share* share() const { return share_.get(); }

  private:
    void letGo() {
        if (!share_) return;
        share_->stop.request_stop();
        share_->news.close();
        share_.reset();
    }

    std::shared_ptr<Share> share_;
};

} // namespace octavue
