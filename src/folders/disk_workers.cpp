#include "disk_workers.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace octavue {
namespace {

std::atomic<int> working{0};

} // namespace

bool DiskWorkers::start(std::function<void()> work) {
    // Counted before the thread starts, so that two callers at once never pass the ceiling.
    if (working.fetch_add(1) >= Ceiling) {
        --working;
        return false;
    }
    try {
        std::thread([work = std::move(work)] {
            work();
            --working;
        }).detach();
        return true;
    } catch (const std::system_error&) {
        --working;
        return false;
    }
}

int DiskWorkers::atWork() {
    return working.load();
}

} // namespace octavue
