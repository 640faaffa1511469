// Opening a large file up to its first page on screen, and up to its last byte in memory,
// against plain reads of the same file in the same run: the cat program, cat's loop through a
// 128 KiB buffer, one read(2) into a buffer allocated for each read, and one into a buffer
// allocated beforehand. The files, of 1 GiB and of 2 GiB - 1 bytes, are read from the page cache
// or from the disk (dropped from the cache before each run). Needs an X display (DISPLAY); the
// files are made under /tmp and removed at the end.
#include "application_windows.h"
#include "big_file.h"
#include "octavue22.h"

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
const std::string LargestFile = "/tmp/octavue-open-viewer-bench-largest.bin";
constexpr std::size_t LargestSize = (std::size_t(2) << 30) - 1;

// Argument 0 of the benchmarks below: 1 for the 1 GiB file, 2 for the one of 2 GiB - 1.
const std::string& fileOf(std::int64_t size) {
    return size == 1 ? BigFile : LargestFile;
}

// Argument 1: 1 when the file is in the page cache, 0 when it must come from the disk.
void readyCache(const std::string& path, std::int64_t cached) {
    if (cached == 1)
        octavue::bench::catWhole(path);
    else
        octavue::bench::dropFromCache(path);
}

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

// Arguments: the file, cached.
void BM_CatProgram(benchmark::State& state) {
    const std::string& path = fileOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        readyCache(path, state.range(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(octavue::bench::runCat(path));
    }
}

// Notes when the viewer has painted its first page and sent it to the screen, and when the last
// byte of the file is in, then closes it as "Fermer" does.
class CloseOnFirstPaint : public QObject {
  public:
    explicit CloseOnFirstPaint(const octavue::TForm1& opener) : opener_(opener) {
        connect(&poll_, &QTimer::timeout, this, &CloseOnFirstPaint::closeOnceWhole);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted)
            // Runs once the paint has been handled and the window's picture flushed.
            QTimer::singleShot(0, this, [this, watched] {
                painted = std::chrono::steady_clock::now();
                viewer_ = static_cast<octavue::TForm2*>(watched);
                poll_.start(5);
            });
        return false;
    }

    void reset() { painted.reset(), whole.reset(); }

    std::optional<std::chrono::steady_clock::time_point> painted, whole;

  private:
    void closeOnceWhole() {
        const octavue::MemoryStream& bytes = opener_.openFile().FileData;
        if (!bytes.holds(0, bytes.size()) && !bytes.failed()) return;
        whole = std::chrono::steady_clock::now();
        poll_.stop();
        viewer_->ToolButton3Click();
    }

    const octavue::TForm1& opener_;
    octavue::TForm2* viewer_ = nullptr;
    QTimer poll_;
};

// The program's windows with the closer watching the viewer, as a user finds them: the main
// window on screen, the program idle.
struct WatchedWindows {
    WatchedWindows() {
        windows.Form1.show();
        windows.Form2.installEventFilter(&closer);
        (void)QTest::qWaitForWindowExposed(&windows.Form1);
        QTest::qWait(200);
    }
    octavue::ApplicationWindows windows;
    CloseOnFirstPaint closer{windows.Form1};
};

// The windows kept from one run to the next, as in a session that opens file after file.
std::optional<WatchedWindows> sessionWindows;

// From the open command's start (the file dialog's Enter) to the first page on screen; the
// counter whole_ms is the time to the last byte in. Arguments: the file, cached, and
// new_windows 1 for windows made anew for each run, as for the first file a program opens, 0
// for the same windows in every run (after one open beforehand), as for the next files.
void BM_OpenFileUpToTheViewer(benchmark::State& state) {
    const std::string& path = fileOf(state.range(0));
    std::optional<WatchedWindows> freshWindows;
    WatchedWindows* watched = nullptr;
    if (state.range(2) == 1) {
        watched = &freshWindows.emplace();
    } else if (!sessionWindows) {
        watched = &sessionWindows.emplace();
        watched->windows.Form1.openPath(BigFile);
    } else {
        watched = &*sessionWindows;
    }
    double wholeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readyCache(path, state.range(1));
        state.ResumeTiming();
        watched->closer.reset();
        const auto started = std::chrono::steady_clock::now();
        watched->windows.Form1.openPath(path);
        if (!watched->closer.painted || !watched->closer.whole) {
            state.SkipWithError("the viewer did not paint");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(*watched->closer.painted - started).count());
        wholeMs +=
            std::chrono::duration<double, std::milli>(*watched->closer.whole - started).count();
    }
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
}

} // namespace

// Medians of 5 runs.
void fiveRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_CatLoop)->Apply(fiveRuns);
BENCHMARK(BM_CatProgram)
    ->ArgNames({"GiB", "cached"})
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->Apply(fiveRuns);
BENCHMARK(BM_PlainReadFreshBuffer)->Apply(fiveRuns);
BENCHMARK(BM_PlainReadReadyBuffer)->Apply(fiveRuns);
BENCHMARK(BM_OpenFileUpToTheViewer)
    ->ArgNames({"GiB", "cached", "new_windows"})
    ->ArgsProduct({{1, 2}, {1, 0}, {1, 0}})
    ->UseManualTime()
    ->Apply(fiveRuns);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    octavue::bench::makeBigFile(BigFile);
    octavue::bench::makeBigFile(LargestFile, LargestSize);
    readWhole(std::make_unique_for_overwrite<char[]>(OneGiB).get()); // into the page cache
    benchmark::RunSpecifiedBenchmarks();
    sessionWindows.reset(); // before the application
    std::remove(BigFile.c_str());
    std::remove(LargestFile.c_str());
    return 0;
}
