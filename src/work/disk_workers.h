#pragma once

#include <functional>

namespace octavue {

// The threads that work on disks for the open dialog (listings, looks at a path, renames, moves
// to the trash...), counted for the whole program. A mount that stops answering holds each
// thread that touches it until it answers again, if ever: the count keeps those from piling up
// without end, and a work refused here is never done on the caller's thread instead, since that
// is the window thread.
class DiskWorkers {
  public:
    // Threads that may be at work at once; past it, new work is refused.
    static constexpr int Ceiling = 32;

    // Runs `work` on a detached thread of its own. False, running nothing, when `Ceiling`
    // threads are at work or the system gives no thread.
    static bool start(std::function<void()> work);

    // How many threads are at work now.
    static int atWork();
};

} // namespace octavue
