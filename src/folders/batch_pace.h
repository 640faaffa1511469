#pragma once

#include <chrono>
#include <cstddef>

namespace octavue {

// When a worker hands out what it has gathered: the first batch soon (a few hundred items, or
// 10 ms), so that a view shows its first rows at once; later ones larger (4096 items, or
// 20 ms), so that handing out, and the owner's taking, cost little.
class BatchPace {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t FirstCount = 256;
    static constexpr std::size_t LaterCount = 4096;
    static constexpr std::chrono::milliseconds FirstWait{10};
    static constexpr std::chrono::milliseconds LaterWait{20};

    explicit BatchPace(Clock::time_point start) : last_(start) {}

    // Whether `waiting` items gathered by `now` are to be handed out.
    bool due(std::size_t waiting, Clock::time_point now) const {
        if (waiting == 0) return false;
        if (first_) return waiting >= FirstCount || now - last_ >= FirstWait;
        return waiting >= LaterCount || now - last_ >= LaterWait;
    }

    void handedOut(Clock::time_point now) {
        first_ = false;
        last_ = now;
    }

  private:
    bool first_ = true;
    Clock::time_point last_;
};

} // namespace octavue
