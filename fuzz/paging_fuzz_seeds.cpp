// Writes a few inputs for the paging's fuzz target into the folder given as argument: files of
// the sizes around the page boundaries paged through with every move, and sizes up to the
// largest file for the mode without bytes.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The moves as the target reads them; the options are added as 5 × (decimal + 2 × all shown).
enum Move : std::uint8_t { Start, Previous, Next, End, Reopen };

const std::vector<std::uint8_t> Tour = {
    Next, Next,        Next, Previous, Previous, End,      Previous, Previous + 5, Start + 10, End,
    Next, Reopen + 15, Next, Previous, Start,    Previous, End + 5,  Reopen,       Next + 10};

std::vector<std::uint8_t> seed(std::uint8_t mode, int counters, const std::string& path) {
    std::vector<std::uint8_t> bytes = {mode, std::uint8_t(counters), std::uint8_t(counters >> 8),
                                       std::uint8_t(Tour.size())};
    bytes.insert(bytes.end(), Tour.begin(), Tour.end());
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.push_back(0);
    return bytes;
}

bool save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: paging_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool saved = true;
    int counters = 0;
    for (const int size : {0, 1, 17, 511, 512, 513, 1024, 1300, 3000, 5000}) {
        std::vector<std::uint8_t> bytes = seed(std::uint8_t(2 * (size % 4)), counters, "/d/f.bin");
        for (int i = 0; i < size; ++i) bytes.push_back(std::uint8_t(i * 7));
        saved = saved && save(folder + "/file" + std::to_string(size), bytes);
        counters = (counters + 97) % 513;
    }
    for (const std::uint32_t size : {std::uint32_t(INT_MAX), std::uint32_t(INT_MAX) - 511,
                                     std::uint32_t(1) << 30, (std::uint32_t(1) << 30) + 1}) {
        std::vector<std::uint8_t> bytes = seed(1, 512, "big");
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(size >> (8 * i)));
        saved = saved && save(folder + "/size" + std::to_string(size), bytes);
    }
    return saved ? 0 : 1;
}
