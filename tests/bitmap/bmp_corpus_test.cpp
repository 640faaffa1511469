// The public BMP suite: every good file decodes to the pixels ImageMagick gives, with its depth
// text; every questionable or bad file decodes or is refused with one of the program's messages,
// as listed here.
#include "app_error.h"
#include "bmp_decoder.h"
#include "pixel_depth_text.h"
#include "temp_dir.h"
#include "test_data.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves it to the program to declare this variable. runQuietly passes it on so that the
// child runs with the test's own environment.
extern char** environ;

namespace octavue {
namespace {

using testing::readDataFile;

const std::filesystem::path Suite = "bmpsuite";

// Every file of the suite holds at least a file header and the shortest info header.
constexpr std::size_t LeastBmpBytes = 14 + 12;

// `relative` carries the folder letter, as in "g/pal1.bmp". The least size handed over is 14 + 12
// = 26 bytes.
std::vector<std::uint8_t> suiteFile(const std::filesystem::path& relative) {
    return readDataFile(Suite / relative, LeastBmpBytes);
}

// Runs `arguments` (the program first, looked up in PATH) with its error output dropped;
// true when it ends with status 0.
bool runQuietly(const std::vector<std::string>& arguments) {
    // The pointers lead into the strings of `arguments`, which must therefore stay alive and
    // unchanged until the spawn call returns. posix_spawnp takes pointers to non-const characters
    // but does not write through them, hence the const_cast.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument array has no length of its own: the spawn call finds its end by this null
    // pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirection happens in the child, on its descriptor 2, so the test's own error output
    // stays as it was.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, so anything but 0 means that
    // there is no child to wait for.
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Released before the early return, so that both ways out of the function free it.
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    // The wait also reaps the child. WIFEXITED comes before WEXITSTATUS because a child killed by
    // a signal has no exit status. A program that cannot be run may also show up here, as status
    // 127, rather than as a spawn error.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The reference decoder's pixels: 8-bit red, green, blue, top row first; nothing when it could
// not run.
std::optional<std::vector<std::uint8_t>> referencePixels(const std::filesystem::path& file) {
    // Must outlive the reading below, as the converted file lies inside this directory.
    testing::TempDir dir;
    const auto out = dir.path() / "reference.rgb";
    // The "rgb:" prefix asks for raw samples without a header, and "-depth 8" makes each sample
    // one byte. The output is thus three bytes per pixel, which the caller checks against its own
    // pixel count.
    if (!runQuietly({"convert", file.string(), "-depth", "8", "rgb:" + out.string()})) return {};
    std::ifstream in(out, std::ios::binary);
    // An output file that cannot be opened gives an empty vector here, not an empty optional; the
    // caller's size check then fails.
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

// `name` has neither folder nor extension: PrintTo, the test and EveryFileHasARow each add "g/" or
// ".bmp" themselves.
struct GoodFile {
    std::string name;
    std::string depthText;
    int tolerance; // channels widened from fewer than 8 bits may round either way
};

// A row shows in the test's messages as its file.
void PrintTo(const GoodFile& row, std::ostream* out) {
    *out << "g/" << row.name << ".bmp";
}

class GoodFiles : public ::testing::TestWithParam<GoodFile> {};

// Checks the depth text first, which needs no outside program, then compares the colours channel
// by channel with what convert makes of the same file on disk.
TEST_P(GoodFiles, DecodeAsTheReferenceDecoderDoes) {
    const GoodFile& good = GetParam();
    const std::filesystem::path file = "g/" + good.name + ".bmp";
    const Bitmap bitmap = decodeBmp(suiteFile(file));
    EXPECT_EQ(PixelDepthText(bitmap), good.depthText);

    const auto converted = referencePixels(testing::dataPath(Suite / file));
    // An assertion, not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(converted) << "ImageMagick's convert (Debian package imagemagick) did not run";
    const std::vector<std::uint8_t>& reference = *converted;
    // Guards the loop below, which reads `reference` at i * 3 + c without any check of its own.
    ASSERT_EQ(reference.size(), bitmap.pixels.size() * 3);
    int worst = 0;
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const std::uint32_t p = bitmap.pixels[i];
        // A pixel is 0xAARRGGBB: 0xFF112233 gives 0x11, 0x22, 0x33, the order of the reference
        // bytes. The values are ints so that the difference below can go negative before std::abs.
        const int mine[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(mine[c] - reference[i * 3 + c]));
        // Checked after each pixel, so the test ends at the first one out of tolerance and the
        // message gives its place. In a picture 127 wide, i = 130 is pixel (3, 1).
        ASSERT_LE(worst, good.tolerance)
            << "pixel (" << i % bitmap.width << ", " << i / bitmap.width << ")";
    }
}

// Must be defined above GoodTable: variables of one file are initialised in the order they are
// written, and the table copies this string.
const std::string Undetermined = "indéterminé";

// The rows of 16-bit files allow a difference of 1, since their channels have 5 or 6 bits to
// widen; the others must match exactly.
const std::vector<GoodFile> GoodTable = {
    GoodFile{"pal1", "1 bit", 0},           GoodFile{"pal1bg", "1 bit", 0},
    GoodFile{"pal1wb", "1 bit", 0},         GoodFile{"pal4", "4 bits", 0},
    GoodFile{"pal4gs", "4 bits", 0},        GoodFile{"pal4rle", Undetermined, 0},
    GoodFile{"pal8-0", "8 bits", 0},        GoodFile{"pal8", "8 bits", 0},
    GoodFile{"pal8gs", "8 bits", 0},        GoodFile{"pal8nonsquare", "8 bits", 0},
    GoodFile{"pal8os2", "8 bits", 0},       GoodFile{"pal8rle", Undetermined, 0},
    GoodFile{"pal8topdown", "8 bits", 0},   GoodFile{"pal8v4", "8 bits", 0},
    GoodFile{"pal8v5", "8 bits", 0},        GoodFile{"pal8w124", "8 bits", 0},
    GoodFile{"pal8w125", "8 bits", 0},      GoodFile{"pal8w126", "8 bits", 0},
    GoodFile{"rgb16-565", "16 bits", 1},    GoodFile{"rgb16-565pal", "16 bits", 1},
    GoodFile{"rgb16", "15 bits", 1},        GoodFile{"rgb16bfdef", Undetermined, 1},
    GoodFile{"rgb24", "24 bits", 0},        GoodFile{"rgb24pal", "24 bits", 0},
    GoodFile{"rgb32", "32 bits", 0},        GoodFile{"rgb32bf", Undetermined, 0},
    GoodFile{"rgb32bfdef", Undetermined, 0}};

// GoogleTest accepts letters, digits and underscores in these names, so "rgb16-565" becomes
// "rgb16565". The names must still differ from one another after the dashes are gone.
INSTANTIATE_TEST_SUITE_P(Bmp, GoodFiles, ::testing::ValuesIn(GoodTable), [](const auto& row) {
    std::string name = row.param.name;
    std::erase(name, '-');
    return name;
});

// What the decoder makes of the other files: "" when it decodes, else its message.
struct OtherFile {
    // Unlike GoodFile::name, this includes the folder and the extension.
    std::string path;
    std::string outcome;
};

void PrintTo(const OtherFile& row, std::ostream* out) {
    *out << row.path;
}

class OtherFiles : public ::testing::TestWithParam<OtherFile> {};

// Catches AppError alone: any other exception leaves the test body and fails the test, so a
// refusal must come with one of the program's own messages.
TEST_P(OtherFiles, DecodeOrAreRefusedWithAMessage) {
    // Stays empty unless the decoder throws, which is how a file that decodes matches a row whose
    // outcome is "".
    std::string outcome;
    try {
        const Bitmap bitmap = decodeBmp(suiteFile(GetParam().path));
        // The colours are not compared here, just that there is one pixel per position. The
        // factors are widened first so that the product is not computed in a narrower type.
        EXPECT_EQ(bitmap.pixels.size(), std::size_t(bitmap.width) * std::size_t(bitmap.height));
    } catch (const AppError& error) {
        outcome = error.what();
    }
    EXPECT_EQ(outcome, GetParam().outcome);
}

// Defined above OtherTable for the same reason as Undetermined: the table copies it during
// initialisation.
const std::string Bad = messages::BadBitmap;

const std::vector<OtherFile> OtherTable = {
    OtherFile{"q/pal1huffmsb.bmp", Bad}, // OS/2 Huffman coding
    OtherFile{"q/pal1p1.bmp", ""},         OtherFile{"q/pal2.bmp", Bad},
    OtherFile{"q/pal2color.bmp", Bad},     OtherFile{"q/pal4rlecut.bmp", ""},
    OtherFile{"q/pal4rletrns.bmp", ""},    OtherFile{"q/pal8offs.bmp", ""},
    OtherFile{"q/pal8os2-hs.bmp", ""},     OtherFile{"q/pal8os2-sz.bmp", ""},
    OtherFile{"q/pal8os2sp.bmp", ""},      OtherFile{"q/pal8os2v2-16.bmp", ""},
    OtherFile{"q/pal8os2v2-40sz.bmp", ""}, OtherFile{"q/pal8os2v2-sz.bmp", ""},
    OtherFile{"q/pal8os2v2.bmp", ""},      OtherFile{"q/pal8oversizepal.bmp", ""},
    OtherFile{"q/pal8rlecut.bmp", ""},     OtherFile{"q/pal8rletrns.bmp", ""},
    OtherFile{"q/rgb16-231.bmp", ""},      OtherFile{"q/rgb16-3103.bmp", ""},
    OtherFile{"q/rgb16faketrns.bmp", ""},  OtherFile{"q/rgb24jpeg.bmp", Bad},
    OtherFile{"q/rgb24largepal.bmp", ""},  OtherFile{"q/rgb24lprof.bmp", ""},
    OtherFile{"q/rgb24png.bmp", Bad},      OtherFile{"q/rgb24prof.bmp", ""},
    OtherFile{"q/rgb24rle24.bmp", Bad},    OtherFile{"q/rgb32-111110.bmp", ""},
    OtherFile{"q/rgb32-7187.bmp", ""},     OtherFile{"q/rgb32-xbgr.bmp", ""},
    OtherFile{"q/rgb32fakealpha.bmp", ""}, OtherFile{"q/rgb32h52.bmp", ""},
    OtherFile{"q/rgba16-1924.bmp", ""},    OtherFile{"q/rgba16-4444.bmp", ""},
    OtherFile{"q/rgba16-5551.bmp", ""},    OtherFile{"q/rgba32-1.bmp", ""},
    OtherFile{"q/rgba32-1010102.bmp", ""}, OtherFile{"q/rgba32-2.bmp", ""},
    OtherFile{"q/rgba32-61754.bmp", ""},   OtherFile{"q/rgba32-81284.bmp", ""},
    OtherFile{"q/rgba32abf.bmp", Bad},     OtherFile{"q/rgba32h56.bmp", ""},
    OtherFile{"q/rgba64.bmp", Bad},        OtherFile{"b/badbitcount.bmp", Bad},
    OtherFile{"b/badbitssize.bmp", ""},    OtherFile{"b/baddens1.bmp", ""},
    OtherFile{"b/baddens2.bmp", ""},       OtherFile{"b/badfilesize.bmp", ""},
    OtherFile{"b/badheadersize.bmp", ""},  OtherFile{"b/badpalettesize.bmp", ""},
    OtherFile{"b/badplanes.bmp", Bad},     OtherFile{"b/badrle.bmp", ""},
    OtherFile{"b/badrle4.bmp", ""},        OtherFile{"b/badrle4bis.bmp", ""},
    OtherFile{"b/badrle4ter.bmp", ""},     OtherFile{"b/badrlebis.bmp", ""},
    OtherFile{"b/badrleter.bmp", ""},      OtherFile{"b/badwidth.bmp", Bad},
    OtherFile{"b/pal8badindex.bmp", ""},   OtherFile{"b/reallybig.bmp", Bad},
    OtherFile{"b/rgb16-880.bmp", ""},      OtherFile{"b/rletopdown.bmp", Bad},
    OtherFile{"b/shortfile.bmp", ""}};

// The names come from whole paths, so slashes and dots must go as well: "q/rgb16-231.bmp" becomes
// "qrgb16231bmp". The folder letter stays in the name.
INSTANTIATE_TEST_SUITE_P(Bmp, OtherFiles, ::testing::ValuesIn(OtherTable), [](const auto& row) {
    std::string name = row.param.path;
    // std::isalnum is undefined for negative values, which a plain char can hold; hence the cast.
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

// A file added to the suite needs its row in one of the tables above.
TEST(BmpCorpus, EveryFileHasARow) {
    // The name of the directory that directly holds the file picks the table. Files outside "g"
    // are looked up in OtherTable, so a new folder needs rows there too.
    const auto hasRow = [](const std::filesystem::path& file) {
        const std::string folder = file.parent_path().filename().string();
        if (folder == "g")
            return std::ranges::any_of(GoodTable, [&](const GoodFile& row) {
                return row.name + ".bmp" == file.filename().string();
            });
        return std::ranges::any_of(OtherTable, [&](const OtherFile& row) {
            return row.path == folder + "/" + file.filename().string();
        });
    };
    // An expectation, so that one run lists every file without a row rather than stopping at the
    // first.
    for (const auto& file : testing::dataFiles(Suite, ".bmp")) EXPECT_TRUE(hasRow(file)) << file;
}

} // namespace
} // namespace octavue
