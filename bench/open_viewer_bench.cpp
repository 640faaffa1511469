// Opening a 1 GiB file in the page cache up to its first page on screen, against plain reads of
// the same file in the same run: the cat program, cat's loop through a 128 KiB buffer, one
// read(2) into a buffer allocated for each read, and one into a buffer allocated beforehand.
// Needs an X display (DISPLAY); the file is made under /tmp and removed at the end.
#include "application_windows.h"
#include "big_file.h"

#include <QApplication>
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

// From the open command's start (the file dialog's Enter) to the first page on screen.
void BM_OpenFileUpToTheViewer(benchmark::State& state) {
    octavue::ApplicationWindows windows;
    windows.Form1.show();
    CloseOnFirstPaint closer;
    windows.Form2.installEventFilter(&closer);
    for (auto _ : state) {
        closer.painted.reset();
        const auto started = std::chrono::steady_clock::now();
        windows.Form1.openFile(BigFile);
        if (!closer.painted) {
            state.SkipWithError("the viewer did not paint");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*closer.painted - started).count());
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
BENCHMARK(BM_OpenFileUpToTheViewer)->UseManualTime()->Apply(fiveRuns);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    octavue::bench::makeBigFile(BigFile);
    readWhole(std::make_unique_for_overwrite<char[]>(OneGiB).get()); // into the page cache
    benchmark::RunSpecifiedBenchmarks();
    std::remove(BigFile.c_str());
    return 0;
}
