// The open dialog's list on a folder of 200,000 names, as a user sees it, against a plain
// readdir of the same folder in the same run:
//   Readdir        opendir/readdir to the last name, nothing else (the baseline);
//   FirstRows      from the dialog being told the folder to the first rows in its list;
//   SortedByName   the same, to every name listed and the list sorted by name (collation keys);
//   WholeAndSorted the same, to every status in and the list sorted again.
// The dialog is the real one, shown on the offscreen platform. The folder is made once, in /tmp,
// and kept for the next runs (folder_listing_bench shares it); it is in the kernel's caches.
// Every figure is the median of 5 runs, wall time.
#include "big_folder.h"
#include "file_dialog.h"
#include "folder_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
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

// Whether the list shows every name, sorted: its first row is the name that sorts first.
bool sortedWhole(octavue::FileDialog& dialog) {
    const octavue::FolderModel& list = dialog.list();
    return dialog.model().listed() && list.rowCount() == NameCount &&
           list.index(0, 0).data().toString() == QStringLiteral("IMG_1000000.bin") &&
           list.index(NameCount - 1, 0).data().toString() == QStringLiteral("IMG_1199999.bin");
}

// Shows the big folder in a dialog on screen, the events going, until `done`.
void showUntil(benchmark::State& state, const std::function<bool(octavue::FileDialog&)>& done) {
    makeBigFolder();
    octavue::FileDialog dialog(nullptr);
    dialog.show();
    for (auto _ : state) {
        state.PauseTiming();
        dialog.setFolder("/");
        QApplication::processEvents();
        state.ResumeTiming();
        dialog.setFolder(BigFolder);
        while (!done(dialog)) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    dialog.hide();
}

void BM_FirstRows(benchmark::State& state) {
    showUntil(state, [](octavue::FileDialog& dialog) { return dialog.list().rowCount() > 0; });
}

void BM_SortedByName(benchmark::State& state) {
    showUntil(state, sortedWhole);
}

void BM_WholeAndSorted(benchmark::State& state) {
    showUntil(state, [](octavue::FileDialog& dialog) {
        return dialog.model().ended() && sortedWhole(dialog);
    });
}

constexpr int Runs = 5;
BENCHMARK(BM_Readdir)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Runs)
    ->ReportAggregatesOnly()
    ->UseRealTime();
BENCHMARK(BM_FirstRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Runs)
    ->ReportAggregatesOnly()
    ->UseRealTime();
BENCHMARK(BM_SortedByName)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Runs)
    ->ReportAggregatesOnly()
    ->UseRealTime();
BENCHMARK(BM_WholeAndSorted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Runs)
    ->ReportAggregatesOnly()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
