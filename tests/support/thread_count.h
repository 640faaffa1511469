#pragma once

#include <filesystem>
#include <iterator>

namespace octavue::testing {

// The threads this process has now.
inline int threadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return int(std::distance(begin(tasks), end(tasks)));
}

} // namespace octavue::testing
