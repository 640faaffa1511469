#pragma once

#include <chrono>
#include <string>

namespace octavue {

// Changes in one folder, as inotify tells them: an entry made, removed, renamed, written or
// changed in its attributes, and the folder itself removed or moved. A burst of changes is
// told once, when Quiet has passed without another, or AtMost after its first.
class FolderWatch {
  public:
    static constexpr std::chrono::milliseconds Quiet{150};
    static constexpr std::chrono::milliseconds AtMost{500};

    // Starts watching `folder` (its bytes as they are) for names made, removed or renamed in
    // it, and for its own end. It waits as long as the folder's file system takes to answer: a
    // dead mount may keep it waiting for good.
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches the entries' own changes too (written, attributes). Apart, since the kernel then
    // marks each entry it has in its caches: 13 ms for 200,000 names, not to be spent before
    // the first names are shown.
    void watchEntries(const std::string& folder);

    // Whether the folder is watched (inotify can fail: no more watches to give, a file system
    // without it).
    bool watching() const { return fd_ >= 0; }

    enum class Outcome {
        Changed, // a burst of changes has ended
        Gone,    // the folder was removed, moved or unmounted: a change, and the last
        Over,    // woken, or nothing (more) can be watched: nothing to tell
    };
    // Waits for the next burst of changes to end, or until `wake` can be read.
    Outcome next(int wake);

  private:
    enum class Ready { Changes, Woken, Timeout, Failed };
    Ready waitFor(int wake, int timeoutMs) const;
    bool readEvents(); // true when they end the watch

    int fd_;
};

} // namespace octavue
