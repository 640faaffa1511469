// Loading a whole file against a plain read(2) of it into a buffer allocated beforehand, in
// the same run; and the cost of rendering one 512-byte page into plain recorders.
#include "big_file.h"
#include "memory_stream.h"
#include "page_display.h"
#include "pane_recorders.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using octavue::bench::OneGiB;
const std::string BigFile = "/tmp/octavue-bench-1gib.bin";

long residentPeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

long residentNowKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void resetResidentPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The baseline: one buffer for the whole run, its pages already in place, the file in the
// page cache.
char* readyBuffer() {
    static const auto buffer = [] {
        auto block = std::make_unique<char[]>(OneGiB);
        std::memset(block.get(), 1, OneGiB);
        return block;
    }();
    return buffer.get();
}

void BM_PlainRead(benchmark::State& state) {
    octavue::bench::makeBigFile(BigFile);
    char* buffer = readyBuffer();
    for (auto _ : state) {
        octavue::bench::readWhole(BigFile, buffer);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * OneGiB));
}

void BM_MemoryStreamLoad(benchmark::State& state) {
    octavue::bench::makeBigFile(BigFile);
    long extraKiB = 0;
    for (auto _ : state) {
        octavue::MemoryStream stream;
        resetResidentPeak();
        const long before = residentNowKiB();
        stream.loadFromFile(BigFile);
        extraKiB = std::max(extraKiB, residentPeakKiB() - before - long(OneGiB / 1024));
        benchmark::DoNotOptimize(stream.size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * OneGiB));
    state.counters["peak_over_size_MiB"] = double(extraKiB) / 1024.0;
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

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemoryStreamLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowPage512)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
