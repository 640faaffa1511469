/*
 * Detaches a new thread, turning the std::system_error of a failed creation into false.
 */
#include "threads.h"

#include <system_error>
#include <thread>

namespace octavue {

bool startThread(std::function<void()> work) {
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace octavue
