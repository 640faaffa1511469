#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace octavue {

// What a worker thread leaves for its owner, and the owner's notice of it. The worker posts
// news; the first post to a box the owner has emptied calls the owner's listener, on the
// worker's thread and under the box's lock, so that the listener should only pass the notice
// on. No more calls come until the owner takes the news, and none once it has closed the box:
// after close() returns the listener is never called again. An owner that listens only after
// the work has started (listen()) is told at once of news already waiting.
template <typename News> class NewsBox {
  public:
    explicit NewsBox(std::function<void()> listener) : listener_(std::move(listener)) {}

    // Adds to the news with `add(News&)` and tells the owner, unless it was told already.
    template <typename Add> void post(Add&& add) {
        const std::lock_guard lock(mutex_);
        std::forward<Add>(add)(news_);
        waiting_ = true;
        tell();
    }

    // What has come since the last take; the next post tells the owner again.
    News take() {
        const std::lock_guard lock(mutex_);
        told_ = waiting_ = false;
        return std::exchange(news_, News{});
    }

    // Listens with `listener` from now on, in place of the one before, which is let go here, on
    // the owner's thread; told at once, here, of news waiting untold.
    void listen(std::function<void()> listener) {
        std::function<void()> before;
        const std::lock_guard lock(mutex_);
        before.swap(listener_);
        listener_ = std::move(listener);
        told_ = false; // a new listener has been told nothing
        tell();
    }

    // Stops the calls to the listener, and lets it go here, on the owner's thread.
    void close() { listen({}); }

  private:
    void tell() {
        if (told_ || !waiting_ || !listener_) return;
        told_ = true;
        listener_();
    }

    std::mutex mutex_;
    std::function<void()> listener_;
    bool told_ = false;
    bool waiting_ = false; // news posted and not taken yet
    News news_{};
};

} // namespace octavue
