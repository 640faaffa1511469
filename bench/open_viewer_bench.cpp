// Opening a 1 GiB file up to the viewer on screen, against plain read(2)s of the same file in
// the same run: cat's loop through a 128 KiB buffer, into a buffer allocated for each read, and
// into one allocated beforehand.
// Needs an X display (DISPLAY); the file is made under /tmp and removed at the end.
#include "application_windows.h"
#include "big_file.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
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

// Until the viewer has painted itself, then closed at once; the open command frees the copy.
class CloseOnFirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
        return false;
    }
};

void BM_OpenFileUpToTheViewer(benchmark::State& state) {
    octavue::ApplicationWindows windows;
    windows.Form1.show();
    CloseOnFirstPaint closer;
    windows.Form2.installEventFilter(&closer);
    for (auto _ : state) windows.Form1.openFile(BigFile);
}

} // namespace

// Medians of 5 runs.
void fiveRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_CatLoop)->Apply(fiveRuns);
BENCHMARK(BM_PlainReadFreshBuffer)->Apply(fiveRuns);
BENCHMARK(BM_PlainReadReadyBuffer)->Apply(fiveRuns);
BENCHMARK(BM_OpenFileUpToTheViewer)->Apply(fiveRuns);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    octavue::bench::makeBigFile(BigFile);
    readWhole(std::make_unique_for_overwrite<char[]>(OneGiB).get()); // into the page cache
    benchmark::RunSpecifiedBenchmarks();
    std::remove(BigFile.c_str());
    return 0;
}
