#pragma once

#include "block_reserve.h"

#include <QTimer>
#include <chrono>
#include <memory>

namespace octavue {

// The open command's block reserve and the timer on the window thread that gives its kept
// block back to the system once unused for `keepFor` (KeepFor in the program). Loads borrow
// the reserve; a block given back, on whatever thread, is timed from then on. A load still
// running when this goes keeps the reserve until it ends, and its block goes back to the system
// with it.
class KeptBlockTimer {
  public:
    static constexpr std::chrono::milliseconds KeepFor{10000};

    explicit KeptBlockTimer(std::chrono::milliseconds keepFor = KeepFor);
    ~KeptBlockTimer();
    KeptBlockTimer(const KeptBlockTimer&) = delete;
    KeptBlockTimer& operator=(const KeptBlockTimer&) = delete;

    const std::shared_ptr<BlockReserve>& reserve() const { return reserve_; }

  private:
    void watch(); // times the block now kept, if any

    std::shared_ptr<BlockReserve> reserve_;
    QTimer timer_;
};

} // namespace octavue
