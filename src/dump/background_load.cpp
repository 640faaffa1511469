#include "background_load.h"

#include "threads.h"

#include <utility>

namespace octavue {

BackgroundLoad::BackgroundLoad(std::string path) : path_(std::move(path)) {}

std::shared_ptr<BackgroundLoad> BackgroundLoad::start(std::string path) {
    std::shared_ptr<BackgroundLoad> load(new BackgroundLoad(std::move(path)));
    if (!startThread([load] { load->run(); })) load->run();
    return load;
}

void BackgroundLoad::run() noexcept {
    std::optional<LoadedFile> loaded;
    std::exception_ptr failure;
    try {
        loaded = loadFile(path_, &control_);
    } catch (...) {
        failure = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    loaded_ = std::move(loaded);
    failure_ = failure;
    ended_ = true;
    if (whenEnded_) whenEnded_();
}

void BackgroundLoad::whenEnded(std::function<void()> ended) {
    const std::lock_guard lock(mutex_);
    whenEnded_ = std::move(ended);
    if (ended_ && whenEnded_) whenEnded_();
}

bool BackgroundLoad::ended() const {
    const std::lock_guard lock(mutex_);
    return ended_;
}

LoadedFile BackgroundLoad::take() {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    return std::move(*loaded_);
}

} // namespace octavue
