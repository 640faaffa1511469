// Quitting while a print-out is under way: while the printer is sought on a frozen scheduler,
// and while the job is handed over, through a slowed gate or a quick one. The program ends
// within half a second: the thread that waits on the scheduler is left behind, and a job being
// handed over is waited for a short grace only.
#include "application_setup.h"
#include "counting_bytes.h"
#include "cups_gate.h"
#include "cups_scheduler.h"
#include "quitting_child.h"
#include "temp_dir.h"
#include "viewer_session.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QtTest>
#include <string_view>

namespace octavue {
namespace {

// The child: prints `path` from the viewer and, once `moment` has come ("seeking": the printer
// is being sought; "handing-over": the job is being handed to CUPS), closes the viewer and
// quits with "Quitter".
int quittingChild(int argc, char* argv[]) {
    if (argc != 4) return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    const std::string_view moment = argv[3];
    QApplication application(argc, argv);
    const ApplicationSetup setup;
    testing::ViewerSession session;
    if (!session.start()) return 4;
    const auto momentCome = [&] {
        const bool busy = session.command().busy();
        if (moment == "seeking") return busy;
        return busy && !QGuiApplication::overrideCursor(); // the printer was found
    };
    QTimer::singleShot(0, &session.windows().Form1, [&] {
        bool come = false;
        session.inViewer(path, 0, [&] {
            session.print();
            come = QTest::qWaitFor(momentCome, 30000);
        });
        if (!come) return QCoreApplication::exit(3);
        testing::stampQuitting();
        session.windows().Form1.Quitter1Click();
    });
    return QApplication::exec();
}

} // namespace

class PrintQuitTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void quittingWhileThePrinterIsSoughtEndsTheProgramAtOnce();
    void quittingWhileTheJobIsHandedOverEndsTheProgramAtOnce();
    void aJobSentJustBeforeQuittingStillReachesThePrinter();
    void cleanupTestCase();

  private:
    std::unique_ptr<testing::CupsScheduler> cups_;
    std::unique_ptr<testing::CupsGate> gate_;
    testing::TempDir files_;
    QString file1300_;
};

void PrintQuitTest::initTestCase() {
    cups_ = std::make_unique<testing::CupsScheduler>();
    QVERIFY2(cups_->ok(), qPrintable(cups_->error()));
    QVERIFY2(cups_->setDefaultQueue(), qPrintable(cups_->error()));
    // The child's CUPS clients reach the scheduler through this process's gate.
    gate_ = std::make_unique<testing::CupsGate>(
        QString::fromStdString((files_.path() / "cups.sock").string()), cups_->socketPath());
    QVERIFY(gate_->ok());
    file1300_ =
        QString::fromStdString(files_.write("mille-trois-cents.bin", testing::countingBytes(1300)));
}

void PrintQuitTest::cleanupTestCase() {
    gate_.reset();
    cups_.reset();
}

void PrintQuitTest::quittingWhileThePrinterIsSoughtEndsTheProgramAtOnce() {
    cups_->freeze();
    const testing::QuitOutcome child =
        testing::runQuittingChild({file1300_, QStringLiteral("seeking")});
    cups_->thaw();
    testing::checkEndedAtOnce(child);
}

void PrintQuitTest::quittingWhileTheJobIsHandedOverEndsTheProgramAtOnce() {
    gate_->setSlow(true);
    const testing::QuitOutcome child =
        testing::runQuittingChild({file1300_, QStringLiteral("handing-over")});
    gate_->setSlow(false);
    testing::checkEndedAtOnce(child);
}

// The hand-over takes a few tens of milliseconds when the scheduler is quick: the end of the
// program waits that long for it, and no longer than it may.
void PrintQuitTest::aJobSentJustBeforeQuittingStillReachesThePrinter() {
    const int before = int(cups_->keptJobs().size());
    const testing::QuitOutcome child =
        testing::runQuittingChild({file1300_, QStringLiteral("handing-over")});
    testing::checkEndedAtOnce(child);
    QVERIFY(cups_->waitForJobs(before + 1, std::chrono::seconds(20)));
}

} // namespace octavue

int main(int argc, char* argv[]) {
    if (argc > 1 && std::string_view(argv[1]) == octavue::testing::QuitChildFlag)
        return octavue::quittingChild(argc, argv);
    QApplication application(argc, argv);
    octavue::PrintQuitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "print_quit_test.moc"
