// Listing a folder of 200,000 names, in the same run as the plain reads it is measured against:
//   Readdir         opendir/readdir to the last name, nothing else (the baseline);
//   ListFolder      listFolder: every name, then every entry's status, on the caller's thread;
//   FirstBatch      FolderListing: from its start to the owner's first take of names;
//   AllNames        the same, to the take that brings the last name;
//   AllStatuses     the same, to the take that brings the last status.
// The folder is made once, in /tmp, and kept for the next runs; it is in the kernel's caches
// (read by the run before). Every figure is the median of 5 runs, wall time.
#include "big_folder.h"
#include "folder_entry.h"
#include "folder_listing.h"
#include "notices.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using octavue::bench::BigFolder;
using octavue::bench::makeBigFolder;
using octavue::bench::NameCount;
using octavue::bench::readdirNames;

void BM_Readdir(benchmark::State& state) {
    makeBigFolder();
    for (auto _ : state) benchmark::DoNotOptimize(readdirNames(BigFolder));
}

void BM_ListFolder(benchmark::State& state) {
    makeBigFolder();
    for (auto _ : state) benchmark::DoNotOptimize(octavue::listFolder(BigFolder));
}

// Lists the folder as the dialog does, taking the news after each notice, until `enough`;
// the names it had then, in the last run.
std::size_t
listUntil(benchmark::State& state,
          const std::function<bool(const octavue::ListingNews&, std::size_t names)>& enough) {
    makeBigFolder();
    std::size_t names = 0;
    for (auto _ : state) {
        const octavue::testing::Notices notices;
        octavue::FolderListing listing(BigFolder, notices.listener());
        names = 0;
        for (;;) {
            const int told = notices.count();
            const octavue::ListingNews news = listing.take();
            names += news.added.size();
            if (enough(news, names) || news.error != 0) break;
            notices.waitPast(told);
        }
        state.PauseTiming(); // letting go, and the thread's end, are not the listing's
        listing = {};
        state.ResumeTiming();
    }
    return names;
}

void BM_FirstBatch(benchmark::State& state) {
    const std::size_t names =
        listUntil(state, [](const auto&, std::size_t got) { return got > 0; });
    state.counters["names"] = double(names);
}

void BM_AllNames(benchmark::State& state) {
    listUntil(state, [](const octavue::ListingNews& news, std::size_t) { return news.listed; });
}

void BM_AllStatuses(benchmark::State& state) {
    listUntil(state, [](const octavue::ListingNews& news, std::size_t) { return news.ended; });
}

void fiveRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->UseRealTime()
        ->DisplayAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_Readdir)->Apply(fiveRuns);
BENCHMARK(BM_ListFolder)->Apply(fiveRuns);
BENCHMARK(BM_FirstBatch)->Apply(fiveRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllNames)->Apply(fiveRuns);
BENCHMARK(BM_AllStatuses)->Apply(fiveRuns);

BENCHMARK_MAIN();
