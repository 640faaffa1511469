// The open dialog on a large folder (1,000,000 names, and 200,000), as a user meets it: how long
// the window thread works at a stretch (the longest gap between the ticks of a 1 ms timer) while
// the user goes into the folder, sorts it by each column, types a letter, shows it as a list, types
// a whole name and presses Return, presses Escape, opens the dialog again, and leaves the folder;
// with how long each takes to show its outcome, and the process's resident memory. The dialog is
// the real one, shown on the platform the run is given (offscreen unless told). The folder is made
// once on tmpfs (/dev/shm) and kept for the next runs. One run of each, as each takes seconds.
#include "detail_view.h"
#include "file_dialog.h"
#include "folder_model.h"

#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// The `count`th name of a folder, from 0.
std::string nameOf(int count) {
    return "IMG_" + std::to_string(1'000'000 + count) + ".jpg";
}

// A folder of `count` names (one of them "done"), made once.
std::string makeFolder(int count) {
    const std::string folder = "/dev/shm/octavue-bench-" + std::to_string(count) + "-names";
    std::filesystem::create_directories(folder);
    if (std::filesystem::exists(folder + "/done")) return folder;
    for (int i = 0; i < count - 1; ++i) {
        const std::string name = folder + '/' + nameOf(i);
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    std::ofstream(folder + "/done");
    return folder;
}

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The longest the window thread went without its 1 ms timer's tick.
class StallWatch {
  public:
    StallWatch() {
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        tick_.setTimerType(Qt::PreciseTimer);
        clock_.start();
        tick_.start(1);
    }
    void restart() {
        last_ = clock_.elapsed();
        longest_ = 0;
    }
    qint64 longest() const { return longest_; }

  private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

// Runs `act`, then the events until `done` (at most 60 s); the time to it and the longest stall,
// in milliseconds, as counters named after `what`.
void measure(benchmark::State& state, StallWatch& watch, const std::string& what,
             const std::function<void()>& act, const std::function<bool()>& done) {
    QElapsedTimer took;
    watch.restart();
    took.start();
    act();
    while (!done() && took.elapsed() < 60'000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 time = took.elapsed();
    // What the outcome leaves to do (a layout, a paint) counts too.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    state.counters[what + " ms"] = double(time);
    state.counters[what + " stall ms"] = double(watch.longest());
}

void BM_LargeFolder(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::string Folder = makeFolder(count);
    StallWatch watch;
    octavue::FileDialog dialog(nullptr);
    octavue::FolderModel& model = dialog.model();
    auto* tree = &dialog.details();
    auto* name = &dialog.nameBox();
    for (auto _ : state) {
        dialog.setFolder("/");
        dialog.show();
        QTest::qWait(300);
        const double before = residentMiB();
        const auto ended = [&] { return model.ended(); };
        const auto shown = [&] { return model.rowCount() > 0; };
        const auto nothing = [] {};
        const auto goIn = [&] { dialog.setFolder(Folder); };
        measure(state, watch, "first rows", goIn, shown);
        measure(state, watch, "listed and sorted", nothing, ended);
        state.counters["MiB in the folder"] = residentMiB() - before;
        for (const int column : {2, 1, 3, 0}) {
            const auto sortBy = [&] { tree->sortByColumn(column, Qt::AscendingOrder); };
            measure(state, watch, "sort by column " + std::to_string(column), sortBy, ended);
        }
        const auto typeALetter = [&] { QTest::keyClick(name, Qt::Key_I); };
        const auto completing = [&] { return name->completer()->popup()->isVisible(); };
        measure(state, watch, "a letter typed", typeALetter, completing);
        auto* asList = &dialog.listModeButton();
        auto* asDetails = &dialog.detailModeButton();
        const auto showAsList = [&] { asList->click(); };
        const auto listShown = [&] { return dialog.listView().isVisible(); };
        measure(state, watch, "shown as a list", showAsList, listShown);
        asDetails->click();
        name->clear();
        bool accepted = false;
        QObject::connect(&dialog, &QDialog::accepted, [&] { accepted = true; });
        const auto typeAName = [&] {
            name->setText(QString::fromStdString(nameOf(count - 2)));
            QTest::keyClick(name, Qt::Key_Return);
        };
        const auto opened = [&] { return accepted; };
        measure(state, watch, "a whole name and Return", typeAName, opened);
        dialog.show();
        measure(state, watch, "shown again", nothing, ended);
        const auto escape = [&] { QTest::keyClick(&dialog, Qt::Key_Escape); };
        const auto closed = [&] { return !dialog.isVisible(); };
        measure(state, watch, "Escape", escape, closed);
        dialog.show();
        const auto leave = [&] { dialog.setFolder("/"); };
        measure(state, watch, "left for /", leave, ended);
        state.counters["MiB kept after"] = residentMiB() - before;
        dialog.hide();
    }
}

// 200,000 names for a run with the accessibility bridge on, which works through the rows again.
BENCHMARK(BM_LargeFolder)
    ->Arg(1'000'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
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
