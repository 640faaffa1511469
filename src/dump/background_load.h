#pragma once

#include "load_control.h"
#include "loaded_file.h"
#include "news_box.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace octavue {

// One file's load (loadFile) on a detached thread of its own. The thread and whoever waits for
// it share this object: the waiter may stop waiting and let go at any time (a read may hang for
// ever on a dead network mount), and the thread then ends alone, freeing what it loaded.
class BackgroundLoad {
  public:
    // Starts loading `path`. When no thread can be had, loads on this one.
    static std::shared_ptr<BackgroundLoad> start(std::string path);

    // The load's progress and cancel.
    LoadControl& control() { return control_; }

    // Has `ended` called once the load has ended: on the loading thread, or at once on this one
    // if it has already. An empty function stops the calls: once this returns, the function
    // given before is not called any more. `ended` is called under the load's lock, so it must
    // only pass the news on (post it), never call this load back.
    void whenEnded(std::function<void()> ended);
    bool ended() const;

    // What the load gave, once ended(); throws its failure (AppError, LoadCancelled).
    LoadedFile take();

  private:
    // What the load gives: the file, or its failure.
    struct Outcome {
        std::optional<LoadedFile> loaded;
        std::exception_ptr failure;
    };

    explicit BackgroundLoad(std::string path);
    void run() noexcept;

    const std::string path_;
    LoadControl control_;
    NewsBox<std::optional<Outcome>> outcome_{nullptr};
    std::atomic<bool> ended_{false};
};

} // namespace octavue
