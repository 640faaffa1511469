// Opening a 1 GiB file in the page cache up to its first page on screen, against plain reads of
// the same file in the same run: the cat program, cat's loop through a 128 KiB buffer, one
// read(2) into a buffer allocated for each read, and one into a buffer allocated beforehand.
// Needs an X display (DISPLAY); the file is made under /tmp and removed at the end.
#include "application_windows.h"
#include "big_file.h"
#include "block_reserve.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

using octavue::bench::OneGiB;
const std::string BigFile = "/tmp/octavue-open-viewer-bench.bin";

void readWhole(char* buffer) {
    octavue::bench::readWhole(BigFile, buffer);
}

void BM_PlainReadFreshBuffer(benchmark::State& state) {
    for (auto _ : state) {
        auto buffer = std::make_unique_for_overwrite<char[]>(OneGiB);
        readWhole(buffer.get());
        benchmark::DoNotOptimize(buffer[OneGiB - 1]);
    }
}

void BM_PlainReadReadyBuffer(benchmark::State& state) {
    // A first read puts its pages in place, each with bytes of its own: a zeroed block may be
    // shared by the host of a virtual machine and cost faults again.
    auto buffer = std::make_unique_for_overwrite<char[]>(OneGiB);
    readWhole(buffer.get());
    for (auto _ : state) {
        readWhole(buffer.get());
        benchmark::DoNotOptimize(buffer[OneGiB - 1]);
    }
}

// Reads the file to its end through a 128 KiB buffer, as cat does.
void BM_CatLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(octavue::bench::catWhole(BigFile));
}

void BM_CatProgram(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(octavue::bench::runCat(BigFile));
}

// Notes when the viewer has painted its first page and sent it to the screen, then closes it;
// the open command then frees the copy, outside the timing.
class CloseOnFirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted)
            // Runs once the paint has been handled and the window's picture flushed.
            QTimer::singleShot(0, static_cast<QWidget*>(watched), [this, watched] {
                painted = std::chrono::steady_clock::now();
                static_cast<QWidget*>(watched)->close();
            });
        return false;
    }
    std::optional<std::chrono::steady_clock::time_point> painted;
};

// The program's windows with the closer watching the viewer.
struct WatchedWindows {
    // As a user finds them: the main window on screen, the program idle.
    WatchedWindows() {
        windows.Form1.show();
        windows.Form2.installEventFilter(&closer);
        (void)QTest::qWaitForWindowExposed(&windows.Form1);
        QTest::qWait(200);
    }
    octavue::ApplicationWindows windows;
    CloseOnFirstPaint closer;
};

// The windows kept from one run to the next, as in a session that opens file after file.
std::optional<WatchedWindows> sessionWindows;

// From the open command's start (the file dialog's Enter) to the first page on screen.
// Arguments: new_windows 1 for windows made anew for each run, as for the first file a program
// opens, 0 for the same windows in every run (after one open beforehand), as for the next
// files; kept_block 1 when the block of the file before is still kept for reuse (a next file
// opened within seconds), 0 when it is not (the first file, or one opened later).
void BM_OpenFileUpToTheViewer(benchmark::State& state) {
    std::optional<WatchedWindows> freshWindows;
    WatchedWindows* watched = nullptr;
    if (state.range(0) == 1) {
        watched = &freshWindows.emplace();
    } else if (!sessionWindows) {
        watched = &sessionWindows.emplace();
        watched->windows.Form1.openPath(BigFile);
    } else {
        watched = &*sessionWindows;
    }
    for (auto _ : state) {
        watched->closer.painted.reset();
        if (state.range(1) == 0) watched->windows.Form1.blockReserve().release();
        const auto started = std::chrono::steady_clock::now();
        watched->windows.Form1.openPath(BigFile);
        if (!watched->closer.painted) {
            state.SkipWithError("the viewer did not paint");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(*watched->closer.painted - started).count());
    }
}

} // namespace

// Medians of 5 runs.
void fiveRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_CatLoop)->Apply(fiveRuns);
BENCHMARK(BM_CatProgram)->Apply(fiveRuns);
BENCHMARK(BM_PlainReadFreshBuffer)->Apply(fiveRuns);
BENCHMARK(BM_PlainReadReadyBuffer)->Apply(fiveRuns);
BENCHMARK(BM_OpenFileUpToTheViewer)
    ->ArgNames({"new_windows", "kept_block"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Apply(fiveRuns);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    octavue::bench::makeBigFile(BigFile);
    readWhole(std::make_unique_for_overwrite<char[]>(OneGiB).get()); // into the page cache
    benchmark::RunSpecifiedBenchmarks();
    sessionWindows.reset(); // before the application
    std::remove(BigFile.c_str());
    return 0;
}
