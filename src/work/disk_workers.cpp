#include "disk_workers.h"

#include "threads.h"

#include <atomic>
#include <sys/resource.h>

namespace octavue {
namespace {

std::atomic<int> working{0};

constexpr int Nice = 10;

} // namespace

bool DiskWorkers::start(std::function<void()> work) {
    // Counted before the thread starts, so that two callers at once never pass the ceiling.
    if (working.fetch_add(1) >= Ceiling) {
        --working;
        return false;
    }
    const bool started = startThread([work = std::move(work)] {
        // Below the window thread, which then keeps answering while a large folder is listed
        // and ordered on both processors of a small machine (the stalls it left on two
        // processors: 360 ms, against 136 ms). On Linux this sets the calling thread's.
        setpriority(PRIO_PROCESS, 0, Nice);
        work();
        --working;
    });
    if (!started) --working;
    return started;
}

int DiskWorkers::atWork() {
    return working.load();
}

} // namespace octavue
