#pragma once

// The benchmarks' large folder, and the plain readdir that listings are measured against.

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace octavue::bench {

// 200,000 empty files named as a folder of photos or logs has them, made once in /tmp and kept
// for the next runs.
inline const std::string BigFolder = "/tmp/octavue-bench-200k-names";
inline constexpr int NameCount = 200'000;

inline void makeBigFolder() {
    std::filesystem::create_directories(BigFolder);
    std::error_code error;
    const std::filesystem::directory_iterator names(BigFolder, error);
    if (!error && std::distance(begin(names), end(names)) == NameCount) return;
    for (int i = 0; i < NameCount; ++i) {
        const std::string name = BigFolder + "/IMG_" + std::to_string(1'000'000 + i) + ".bin";
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
}

inline std::vector<std::string> readdirNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

} // namespace octavue::bench
