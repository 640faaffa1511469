// Loading a whole 1 GiB file, in the same run as the reads it is measured against:
//   CatLoop          read(2) to the end through one 128 KiB buffer, as cat does;
//   CatProgram       /bin/cat FILE > /dev/null itself;
//   ReadFreshBlock   one read(2) into a block just allocated (how the file used to load);
//   ReadReadyBlock   one read(2) into a block whose pages are already in place;
//   Load             MemoryStream::loadFromFile, several threads reading with pread;
//   LoadFirstPages   MemoryStream::startLoading: up to the first and last pages in, as the
//                    viewer waits for them;
//   LoadSmall        MemoryStream::loadFromFile on a small file in the page cache, from 600
//                    bytes to just under 2 MiB, many times over;
//   ParallelRead     the same reading with other thread counts, part sizes and pages (2 MiB or
//                    4 KiB), to choose them.
// Each runs with the file in the page cache (cached:1) and, but for ReadReadyBlock, dropped
// from it before each run (cached:0); some also in the cache after a 3 s rest (cached:2, see
// Start below). Every figure is the median
// of 5 runs; the counters give the process's peak resident memory during the run and how far it
// went past the file's size. CancelOnSlowSource times a cancel, from cancel() to the load's end, on
// a 4 MiB/s FUSE source (tests/support/slow_fuse.py; needs root and /dev/fuse), reading or hanging.
// Best run as: load_bench --benchmark_enable_random_interleaving=true
#include "big_file.h"
#include "load_control.h"
#include "memory_stream.h"
#include "page_display.h"
#include "pane_recorders.h"
#include "parallel_read.h"
#include "regular_file.h"
#include "slow_source.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using octavue::bench::OneGiB;
const std::string BigFile = "/tmp/octavue-bench-1gib-random.bin";

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return 0;
}

// Follows the peak resident memory over one run: it starts from the memory in use now.
class PeakMemory {
  public:
    PeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
    void record(benchmark::State& state) const {
        const double peakMiB = double(statusKiB("VmHWM:")) / 1024.0;
        state.counters["peak_MiB"] = peakMiB;
        state.counters["over_size_MiB"] = peakMiB - double(OneGiB >> 20);
    }
};

// How each run starts: 1 the file in the page cache; 0 not; 2 in the cache, after a 3 s rest.
// The rest matters on a virtual machine whose host takes back the memory its guest frees (free
// page reporting): the next large block then costs the host's page faults too.
enum Start { NotCached = 0, Cached = 1, CachedAfterRest = 2 };

// Runs `load` once a repetition. What it returns (the block) is freed outside the timing, as
// the program frees it only when the viewer closes.
template <typename Load> void measure(benchmark::State& state, std::int64_t start, Load load) {
    octavue::bench::makeBigFile(BigFile);
    for (auto _ : state) {
        state.PauseTiming();
        if (start == NotCached)
            octavue::bench::dropFromCache(BigFile);
        else
            octavue::bench::catWhole(BigFile);
        if (start == CachedAfterRest) std::this_thread::sleep_for(std::chrono::seconds(3));
        const PeakMemory peak;
        state.ResumeTiming();
        {
            [[maybe_unused]] const auto kept = load();
            state.PauseTiming();
            peak.record(state);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * OneGiB));
}

void BM_CatLoop(benchmark::State& state) {
    measure(state, state.range(0), [] { return octavue::bench::catWhole(BigFile); });
}

void BM_CatProgram(benchmark::State& state) {
    measure(state, state.range(0), [] { return octavue::bench::runCat(BigFile); });
}

void BM_ReadFreshBlock(benchmark::State& state) {
    measure(state, state.range(0), [] {
        auto block = std::make_unique_for_overwrite<char[]>(OneGiB);
        octavue::bench::readWhole(BigFile, block.get());
        benchmark::DoNotOptimize(block[OneGiB - 1]);
        return block;
    });
}

void BM_ReadReadyBlock(benchmark::State& state) {
    // Its pages are put in place by a first read, which gives each page bytes of its own: a
    // block of zeros may be shared by the host of a virtual machine, and cost faults again.
    const auto block = std::make_unique_for_overwrite<char[]>(OneGiB);
    octavue::bench::makeBigFile(BigFile);
    octavue::bench::readWhole(BigFile, block.get());
    measure(state, state.range(0), [&block] {
        octavue::bench::readWhole(BigFile, block.get());
        benchmark::DoNotOptimize(block[OneGiB - 1]);
        return 0;
    });
}

// Argument: cached.
void BM_Load(benchmark::State& state) {
    measure(state, state.range(0), [] {
        auto stream = std::make_unique<octavue::MemoryStream>();
        stream->loadFromFile(BigFile);
        std::uint8_t last = stream->bytes().back(); // a copy: the const form is deprecated
        benchmark::DoNotOptimize(last);
        return stream;
    });
}

// Up to the first and last pages in, the rest held back as the viewer holds it until it has
// painted. Argument: cached.
void BM_LoadFirstPages(benchmark::State& state) {
    measure(state, state.range(0), [] {
        auto stream = std::make_unique<octavue::MemoryStream>();
        stream->startLoading(BigFile);
        return stream;
    });
}

// Giving a loaded 1 GiB file's memory back to the system, as closing the viewer does.
void BM_FreeLoadedFile(benchmark::State& state) {
    octavue::bench::makeBigFile(BigFile);
    octavue::bench::catWhole(BigFile);
    for (auto _ : state) {
        state.PauseTiming();
        auto stream = std::make_unique<octavue::MemoryStream>();
        stream->loadFromFile(BigFile);
        state.ResumeTiming();
        stream.reset();
    }
}

// Argument: the file's size in KiB (0: 600 bytes). Small files are what is opened most.
void BM_LoadSmall(benchmark::State& state) {
    const std::size_t size = state.range(0) == 0 ? 600 : std::size_t(state.range(0)) << 10;
    const std::string path = "/tmp/octavue-bench-small.bin";
    octavue::bench::makeBigFile(path, size);
    octavue::bench::catWhole(path);
    for (auto _ : state) {
        octavue::MemoryStream stream;
        stream.loadFromFile(path);
        std::uint8_t last = stream.bytes().back();
        benchmark::DoNotOptimize(last);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * size));
    std::remove(path.c_str());
}

// Arguments: readers, part size in MiB, 2 MiB pages or not, reads past the cache or not, cached.
void BM_ParallelRead(benchmark::State& state) {
    const octavue::ReadPlan plan{.readers = int(state.range(0)),
                                 .partBytes = std::size_t(state.range(1)) << 20,
                                 .hugePages = state.range(2) == 1,
                                 .pastCache = state.range(3) == 1,
                                 .cachedReaders = int(state.range(0))};
    measure(state, state.range(4), [&plan] {
        const auto file = std::make_shared<octavue::RegularFile>(BigFile);
        auto read = std::make_unique<octavue::ParallelRead>(file, OneGiB, plan);
        read->waitFor(0, OneGiB, nullptr);
        std::uint8_t last = read->bytes().back();
        benchmark::DoNotOptimize(last);
        return read;
    });
}

// Argument: 1 when the source hangs after its first MiB, 0 when it goes on at 4 MiB/s.
void BM_CancelOnSlowSource(benchmark::State& state) {
    using namespace std::chrono_literals;
    const std::string source = "/tmp/octavue-bench-slow.bin";
    octavue::bench::makeBigFile(source, std::size_t(64) << 20);
    std::optional<octavue::testing::SlowSource> slow;
    try {
        if (state.range(0) == 1)
            slow.emplace(source, 4, octavue::testing::SlowSource::HangsAfter, 1 << 20);
        else
            slow.emplace(source, 4);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        octavue::LoadControl control;
        octavue::MemoryStream stream;
        auto load = std::async(std::launch::async, [&] {
            try {
                stream.loadFromFile(slow->path(), &control);
            } catch (const octavue::LoadCancelled&) {
            }
        });
        while (control.bytesRead() < (512 << 10)) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(200ms); // the readers settle into their pace
        const auto cancelled = std::chrono::steady_clock::now();
        control.cancel();
        load.wait();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelled).count());
    }
    slow.reset();
    std::remove(source.c_str());
}

void BM_ShowPage512(benchmark::State& state) {
    std::vector<std::uint8_t> file(4096);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = std::uint8_t(i);
    const octavue::PageState page = octavue::moveNext(octavue::openedState({}, 4096), 4096);
    octavue::testing::RecordingPanes panes;
    for (auto _ : state) {
        octavue::showListing(panes.panes, octavue::laterPageListing("page.bin", file, page, {}));
        benchmark::DoNotOptimize(panes.memo1.lines.data());
    }
}

void fiveRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_CatLoop)->ArgName("cached")->Arg(1)->Arg(0)->Arg(2)->Apply(fiveRuns);
BENCHMARK(BM_CatProgram)->ArgName("cached")->Arg(1)->Arg(0)->Apply(fiveRuns);
BENCHMARK(BM_ReadFreshBlock)->ArgName("cached")->Arg(1)->Arg(0)->Arg(2)->Apply(fiveRuns);
BENCHMARK(BM_ReadReadyBlock)->ArgName("cached")->Arg(1)->Apply(fiveRuns);
BENCHMARK(BM_Load)->ArgName("cached")->Arg(1)->Arg(0)->Arg(2)->Apply(fiveRuns);
BENCHMARK(BM_LoadFirstPages)
    ->ArgName("cached")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_FreeLoadedFile)->Apply(fiveRuns);
BENCHMARK(BM_LoadSmall)
    ->ArgName("KiB")
    ->Arg(0)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(2047)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_ParallelRead)
    ->ArgNames({"readers", "part_MiB", "huge", "past_cache", "cached"})
    ->ArgsProduct({{1, 2, 4, 8, 16}, {1, 2, 4, 16}, {1}, {1}, {1, 0}})
    ->ArgsProduct({{2, 8}, {1, 2, 4}, {1}, {0}, {1, 0}})
    ->ArgsProduct({{1, 8}, {4}, {0}, {0}, {1}})
    ->Apply(fiveRuns);
BENCHMARK(BM_CancelOnSlowSource)
    ->ArgName("hangs")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Apply(fiveRuns);
BENCHMARK(BM_ShowPage512)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
