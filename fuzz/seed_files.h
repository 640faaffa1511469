#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace octavue::fuzzing {

// A seed: the name of its file and its bytes.
using Seeds = std::vector<std::pair<std::string, std::string>>;

// The main of a seed writer whose seeds are all known beforehand: writes each of `seeds` into the
// folder given as the one argument. 0 when all were written.
inline int writeSeeds(int argc, char** argv, const char* program, const Seeds& seeds) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", program);
        return 2;
    }
    bool saved = true;
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        saved = saved && bool(out);
    }
    return saved ? 0 : 1;
}

} // namespace octavue::fuzzing
