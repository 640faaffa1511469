// Opening a 1 GiB file up to the viewer on screen, against plain read(2)s of the same file in
// the same run: into a buffer allocated for each read, and into one allocated beforehand.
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
    auto buffer = std::make_unique<char[]>(OneGiB); // zeroed: its pages are in place
    for (auto _ : state) {
        readWhole(buffer.get());
        benchmark::DoNotOptimize(buffer[OneGiB - 1]);
    }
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

BENCHMARK(BM_PlainReadFreshBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainReadReadyBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenFileUpToTheViewer)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    octavue::bench::makeBigFile(BigFile);
    readWhole(std::make_unique_for_overwrite<char[]>(OneGiB).get()); // into the page cache
    benchmark::RunSpecifiedBenchmarks();
    std::remove(BigFile.c_str());
    return 0;
}
