#pragma once

// The files under tests/data. A test that reads one fails, naming the file, when it is missing
// or shorter than the test expects: it never goes on with empty or cut bytes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace octavue::testing {

// A data file that is missing, cannot be read, or is shorter than expected. Thrown out of the
// test body, it fails the test with its message.
class MissingTestData : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file or folder of tests/data, by its path inside that folder.
inline std::filesystem::path dataPath(const std::filesystem::path& relative) {
    return std::filesystem::path(OCTAVUE_TEST_DATA) / relative;
}

// The whole of data file `relative`, which must hold at least `atLeast` bytes (one unless
// told: a data file is never empty).
inline std::vector<std::uint8_t> readDataFile(const std::filesystem::path& relative,
                                              std::size_t atLeast = 1) {
    const std::filesystem::path path = dataPath(relative);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw MissingTestData("test data file missing: " + path.string());
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.is_open() || in.bad())
        throw MissingTestData("test data file unreadable: " + path.string());
    if (bytes.size() < atLeast)
        throw MissingTestData("test data file " + path.string() + " holds " +
                              std::to_string(bytes.size()) + " bytes, at least " +
                              std::to_string(atLeast) + " expected");
    return bytes;
}

// The files of data folder `relative` with extension `extension`, in name order; the folder
// must exist and hold at least one.
inline std::vector<std::filesystem::path> dataFiles(const std::filesystem::path& relative,
                                                    const std::string& extension) {
    const std::filesystem::path folder = dataPath(relative);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw MissingTestData("test data folder missing: " + folder.string());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path().lexically_relative(OCTAVUE_TEST_DATA));
    if (files.empty())
        throw MissingTestData("no " + extension + " file in test data folder " + folder.string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace octavue::testing
