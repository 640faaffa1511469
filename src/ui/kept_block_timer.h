#pragma once

#include "block_reserve.h"

#include <QTimer>
#include <chrono>
#include <memory>

namespace octavue {

// The open command's block reserve and the timer on the window thread that gives its kept
// block back to the system once unused for `keepFor` (KeepFor in the program). Loads borrow the
// reserve; a block freed after its owner is gone goes straight back to the system.
class KeptBlockTimer {
  public:
    static constexpr std::chrono::milliseconds KeepFor{10000};

    explicit KeptBlockTimer(std::chrono::milliseconds keepFor = KeepFor);

    const std::shared_ptr<BlockReserve>& reserve() const { return reserve_; }
    // To be called once a block may have come back: times the block now kept, if any.
    void watch();

  private:
    std::shared_ptr<BlockReserve> reserve_;
    QTimer timer_;
};

} // namespace octavue
