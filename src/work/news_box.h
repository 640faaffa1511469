#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace octavue {

// What a worker thread leaves for its owner, and the owner's notice of it. The worker posts
// news; the first post to a box the owner has emptied calls the owner's listener, on the
// worker's thread and under the box's lock, so that the listener should only pass the notice
// on. No more calls come until the owner takes the news, and none once it has closed the box:
// after close() returns the listener is never called again.
template <typename News> class NewsBox {
  public:
    explicit NewsBox(std::function<void()> listener) : listener_(std::move(listener)) {}

    // Adds to the news with `add(News&)` and tells the owner, unless it was told already.
    template <typename Add> void post(Add&& add) {
        const std::lock_guard lock(mutex_);
        std::forward<Add>(add)(news_);
        if (told_ || !listener_) return;
        told_ = true;
        listener_();
    }

    // What has come since the last take; the next post tells the owner again.
    News take() {
        const std::lock_guard lock(mutex_);
        told_ = false;
        return std::exchange(news_, News{});
    }

    // Stops the calls to the listener, and lets it go here, on the owner's thread.
    void close() {
        std::function<void()> closed;
        const std::lock_guard lock(mutex_);
        closed.swap(listener_);
    }

  private:
    std::mutex mutex_;
    std::function<void()> listener_;
    bool told_ = false;
    News news_{};
};

} // namespace octavue
