#pragma once

// The benchmarks' large file and the plain reads that loads are measured against.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace octavue::bench {

inline constexpr std::size_t OneGiB = std::size_t(1) << 30;

// Writes `size` random bytes, unless the file already has that size.
inline void makeBigFile(const std::string& path, std::size_t size = OneGiB) {
    if (std::ifstream probe(path, std::ios::ate | std::ios::binary);
        probe && std::size_t(probe.tellg()) == size)
        return;
    std::mt19937_64 generator(1);
    std::vector<char> chunk(std::size_t(1) << 20);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t done = 0; done < size; done += chunk.size()) {
        for (std::size_t at = 0; at < chunk.size(); at += 8) {
            const std::uint64_t word = generator();
            std::memcpy(chunk.data() + at, &word, 8);
        }
        out.write(chunk.data(), std::streamsize(std::min(chunk.size(), size - done)));
    }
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

// Reads the file to its end as cat does, through one 128 KiB buffer; returns the bytes read.
inline std::size_t catWhole(const std::string& path) {
    constexpr std::size_t BufferBytes = std::size_t(128) << 10;
    const auto buffer = std::make_unique_for_overwrite<char[]>(BufferBytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    for (ssize_t got; (got = ::read(fd, buffer.get(), BufferBytes)) > 0;) done += std::size_t(got);
    ::close(fd);
    return done;
}

// Runs the cat program itself, as `cat FILE > /dev/null`; returns its process id.
inline pid_t runCat(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char cat[] = "cat";
    std::string file = path;
    char* argv[] = {cat, file.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "cat", &actions, nullptr, argv, environ) == 0)
        ::waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Drops the file's pages from the page cache, so that the next read goes to the disk.
inline void dropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace octavue::bench
