#include "app_error.h"
#include "background_load.h"
#include "counting_bytes.h"
#include "temp_dir.h"
#include "thread_count.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <thread>

namespace octavue {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
using testing::threadCount;

// A future that becomes ready once `load` has ended.
std::future<void> endOf(BackgroundLoad& load) {
    auto ended = std::make_shared<std::promise<void>>();
    load.whenEnded([ended] { ended->set_value(); });
    return ended->get_future();
}

// What each load gives the one who waits: the file, or its failure.
TEST(BackgroundLoad, GivesTheFileOrItsFailureOnceEnded) {
    TempDir dir;
    const auto small = testing::countingBytes(600);
    const auto large = testing::countingBytes((3u << 20) + 1);
    const struct {
        std::string path;
        const std::vector<std::uint8_t>* bytes; // null: the load fails
        const char* failure;
    } cases[] = {
        {dir.write("small", small), &small, ""},
        {dir.write("large", large), &large, ""},
        {(dir.path() / "missing").string(), nullptr, "Impossible d'ouvrir le fichier "},
    };
    for (const auto& c : cases) {
        const auto load = BackgroundLoad::start(c.path);
        ASSERT_EQ(endOf(*load).wait_for(10s), std::future_status::ready) << c.path;
        EXPECT_TRUE(load->ended());
        if (!c.bytes) {
            try {
                load->take();
                ADD_FAILURE() << c.path << " loaded";
            } catch (const AppError& error) {
                EXPECT_EQ(std::string(error.what()), c.failure + c.path);
            }
            continue;
        }
        LoadedFile loaded = load->take();
        EXPECT_EQ(load->control().total(), std::int64_t(c.bytes->size()));
        // The first and last pages are in; the rest comes when waited for.
        loaded.FileData.waitFor(0, loaded.FileData.size());
        EXPECT_TRUE(std::ranges::equal(loaded.FileData.bytes(), *c.bytes)) << c.path;
    }
}

// The one who waited may let go before the end: the load ends alone and frees what it loaded,
// its readers ending with it.
TEST(BackgroundLoad, ALoadLeftAloneEndsAndFreesItsFile) {
    TempDir dir;
    const std::string path = dir.write("f", testing::countingBytes(64u << 20));
    const int before = threadCount();
    auto load = BackgroundLoad::start(path);
    std::future<void> ended = endOf(*load);
    load.reset();
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready);
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (threadCount() > before && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(threadCount(), before);
}

} // namespace
} // namespace octavue
