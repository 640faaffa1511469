// Quitting while a file loads from a slow source: the program ends at once, for a small file or
// a large one, before the viewer shows, while it shows the first pages and the rest loads behind
// it, or while it waits for a page not in yet. The load is left behind in its read; nothing waits
// for it.
//
// The source keeps serving, slowly: a read that its FUSE server has begun holds up even a dying
// process until the server answers, so the end of the program is bounded by the read under way
// (a piece of a fraction of a second at the rates below).

#include "application_setup.h"
#include "application_windows.h"
#include "counting_bytes.h"
#include "load_progress.h"
#include "octavue22.h"
#include "quitting_child.h"
#include "slow_source.h"
#include "temp_dir.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <string_view>

using namespace octavue;
using namespace octavue::testing;

namespace {

// Goes back from the viewer's last page until a page is not in yet, and so waits for it; stops
// once `quitting`.
void waitForAPage(TForm2& viewer, const bool& quitting) {
    viewer.ToolButton5Click();
    for (int i = 0; i < 5000 && !quitting; ++i) viewer.ToolButton1Click();
}

// The child: opens `path` as the open command does, and quits once `moment` has come:
// "loading" as soon as the load has begun, "viewer" once the viewer shows, "page" while the
// viewer waits for a page not in yet (before its progress window shows).
int quittingChild(int argc, char* argv[]) {
    if (argc != 4) return 2;
    const std::string path = argv[2];
    const std::string_view moment = argv[3];
    QApplication application(argc, argv);
    const ApplicationSetup setup;
    ApplicationWindows windows;
    windows.Form1.show();
    QTimer::singleShot(0, &windows.Form1, [&] { windows.Form1.openPath(path); });
    QTimer poll;
    bool paging = false, quitting = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* viewer = qobject_cast<TForm2*>(QApplication::activeModalWidget());
        if (moment == "page" && viewer && !paging) {
            paging = true;
            QTimer::singleShot(0, viewer, [viewer, &quitting] { waitForAPage(*viewer, quitting); });
        }
        if (moment == "viewer" && !viewer) return;
        if (moment == "page" && !windows.Form2.findChild<LoadProgress*>()) return;
        poll.stop();
        stampQuitting();
        quitting = true;
        QApplication::quit();
    });
    QTimer::singleShot(100, &poll, [&] { poll.start(10); });
    return QApplication::exec();
}

} // namespace

class QuitDuringLoadTest : public QObject {
    Q_OBJECT

  private slots:
    void quittingDuringASlowLoadEndsTheProgramAtOnce_data();
    void quittingDuringASlowLoadEndsTheProgramAtOnce();

  private:
    TempDir folder;
};

void QuitDuringLoadTest::quittingDuringASlowLoadEndsTheProgramAtOnce_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("mibPerSecond"); // for several seconds of load
    QTest::addColumn<QString>("moment");
    QTest::newRow("small file, as the load begins") << (3 << 19) << 1.0 << "loading";
    QTest::newRow("small file, viewer shown") << (3 << 19) << 1.0 << "viewer";
    QTest::newRow("large file, as the load begins") << (64 << 20) << 16.0 << "loading";
    QTest::newRow("large file, viewer shown") << (64 << 20) << 16.0 << "viewer";
    QTest::newRow("large file, waiting for a page") << (64 << 20) << 16.0 << "page";
}

void QuitDuringLoadTest::quittingDuringASlowLoadEndsTheProgramAtOnce() {
    QFETCH(int, size);
    QFETCH(double, mibPerSecond);
    QFETCH(QString, moment);
    const std::string file = folder.write("lent.bin", countingBytes(std::size_t(size)));
    SlowSource slow(file, mibPerSecond);
    const QuitOutcome child = runQuittingChild({QString::fromStdString(slow.path()), moment});
    checkEndedAtOnce(child);
}

int main(int argc, char* argv[]) {
    if (argc > 1 && std::string_view(argv[1]) == QuitChildFlag) return quittingChild(argc, argv);
    QApplication application(argc, argv);
    QuitDuringLoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "quit_during_load_test.moc"
