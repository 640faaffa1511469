#include "kept_block_timer.h"

namespace octavue {

KeptBlockTimer::KeptBlockTimer(std::chrono::milliseconds keepFor)
    : reserve_(std::make_shared<BlockReserve>(keepFor)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { watch(); });
    // Queued to the window thread; a call still queued when the timer goes goes with it.
    const auto rewatch = [this] { watch(); };
    reserve_->whenGivenBack(
        [this, rewatch] { QMetaObject::invokeMethod(&timer_, rewatch, Qt::QueuedConnection); });
}

KeptBlockTimer::~KeptBlockTimer() {
    reserve_->whenGivenBack({});
}

void KeptBlockTimer::watch() {
    if (const auto left = reserve_->releaseExpired())
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(*left));
}

} // namespace octavue
