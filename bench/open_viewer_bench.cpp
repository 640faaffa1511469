// Opening a 1 GiB file up to the viewer on screen, against plain read(2)s of the same file in
// the same run: into a buffer allocated for each read, and into one allocated beforehand.
// Needs an X display (DISPLAY); the file is made under /tmp and removed at the end.
#include "application_windows.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t OneGiB = std::size_t(1) << 30;
const std::string BigFile = "/tmp/octavue-open-viewer-bench.bin";

void makeBigFile() {
    std::vector<char> chunk(std::size_t(1) << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 131 + 7);
    std::ofstream out(BigFile, std::ios::binary);
    for (std::size_t done = 0; done < OneGiB; done += chunk.size())
        out.write(chunk.data(), std::streamsize(chunk.size()));
}

void readWhole(char* buffer) {
    const int fd = ::open(BigFile.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (done < OneGiB) {
        const ssize_t got = ::read(fd, buffer + done, OneGiB - done);
        if (got <= 0) break;
        done += std::size_t(got);
    }
    ::close(fd);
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
    makeBigFile();
    readWhole(std::make_unique_for_overwrite<char[]>(OneGiB).get()); // into the page cache
    benchmark::RunSpecifiedBenchmarks();
    std::remove(BigFile.c_str());
    return 0;
}
