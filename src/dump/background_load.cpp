/*
 * Runs one file load away from the caller and keeps its outcome, the file or the exception, until
 * it is taken. The thread's function holds a shared pointer to the load, so the object lives until
 * both the thread and the waiter have let go. The exception is stored on the loading side and
 * thrown again on the taker's.
 */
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
    Outcome outcome;
    try {
        outcome.loaded = loadFile(path_, &control_);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    // Ended once the outcome is in: whoever sees ended() may take it.
    outcome_.post([&](std::optional<Outcome>& slot) {
        slot = std::move(outcome);
        ended_ = true;
    });
}

void BackgroundLoad::whenEnded(std::function<void()> ended) {
    outcome_.listen(std::move(ended));
}

bool BackgroundLoad::ended() const {
    return ended_;
}

LoadedFile BackgroundLoad::take() {
    // The optional is dereferenced below without a check, so the load must have ended first.
    std::optional<Outcome> outcome = outcome_.take();
    if (outcome->failure) std::rethrow_exception(outcome->failure);
    return std::move(*outcome->loaded);
}

} // namespace octavue
