#pragma once

// The benchmarks' large file and the plain read(2) that loads are measured against.

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace octavue::bench {

inline constexpr std::size_t OneGiB = std::size_t(1) << 30;

// Writes `size` bytes of a repeating pattern, unless the file already has that size.
inline void makeBigFile(const std::string& path, std::size_t size = OneGiB) {
    if (std::ifstream probe(path, std::ios::ate | std::ios::binary);
        probe && std::size_t(probe.tellg()) == size)
        return;
    std::vector<char> chunk(std::size_t(1) << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 131 + 7);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t done = 0; done < size; done += chunk.size())
        out.write(chunk.data(), std::streamsize(std::min(chunk.size(), size - done)));
}

// Reads the whole file into `buffer` with plain read(2)s.
inline void readWhole(const std::string& path, char* buffer, std::size_t size = OneGiB) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got <= 0) break;
        done += std::size_t(got);
    }
    ::close(fd);
}

} // namespace octavue::bench
