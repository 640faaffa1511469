// Printing from the real viewer while the test's CUPS scheduler is down, comes back, and
// freezes: the windows never wait on it, and its failures are the printer services' message.
#include "counting_bytes.h"
#include "cups_scheduler.h"
#include "temp_dir.h"
#include "viewer_session.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>

namespace octavue {
namespace {

using namespace std::chrono_literals;

QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The error box's text for a failure of the printer services with errno `code`.
QString systemFailureBox(int code) {
    return QStringLiteral("Erreur Win32.  Code : %1.\n%2.")
        .arg(code)
        .arg(QString::fromLocal8Bit(std::strerror(code)));
}

bool waitCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace

class PrintFailureTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void schedulerDownAtTheFirstPrintIsAFailureTriedAgainLater();
    void frozenSchedulerGivesTheFailureInTimeWhileTheWindowsAnswer();
    void schedulerThawedInTimePrintsThePageShownAtTheClick();
    void quittingWhileThePrinterIsSoughtDoesNotWaitForIt();
    void cleanupTestCase();

  private:
    // Opens the file in the viewer, moves `pagesOn` pages on, runs `actions`, closes the viewer.
    void inViewer(int pagesOn, const std::function<void()>& actions) {
        session_.inViewer(file1300_, pagesOn, actions);
    }
    int keptJobs() const { return int(cups_->keptJobs().size()); }

    std::unique_ptr<testing::CupsScheduler> cups_;
    testing::ViewerSession session_;
    testing::TempDir files_;
    QString file1300_;
};

void PrintFailureTest::initTestCase() {
    cups_ = std::make_unique<testing::CupsScheduler>();
    QVERIFY2(cups_->ok(), qPrintable(cups_->error()));
    // Down as after a crash: the socket is there, nobody listens.
    cups_->kill();

    QVERIFY(session_.start());

    file1300_ =
        QString::fromStdString(files_.write("mille-trois-cents.bin", testing::countingBytes(1300)));
    QCOMPARE(QFileInfo(file1300_).size(), qint64(1300));
}

void PrintFailureTest::cleanupTestCase() {
    session_.end();
    cups_.reset();
}

// A scheduler that cannot be reached is not one without printers: the list stays unread, and
// once the scheduler runs with a default printer the next "Imprimer" prints.
void PrintFailureTest::schedulerDownAtTheFirstPrintIsAFailureTriedAgainLater() {
    inViewer(0, [this] {
        session_.print();
        QVERIFY(session_.waitUntilPrinted());
    });
    QCOMPARE(session_.boxes(), QStringList{systemFailureBox(ECONNREFUSED)});

    QVERIFY2(cups_->restart(), qPrintable(cups_->error()));
    QVERIFY2(cups_->setDefaultQueue(), qPrintable(cups_->error()));
    inViewer(2, [this] {
        session_.print();
        QVERIFY(session_.waitUntilPrinted());
    });
    QVERIFY(session_.boxes().isEmpty());
    QVERIFY(cups_->waitForJobs(1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 1024 à 1300")), qPrintable(text));
}

// A frozen scheduler: the printer is sought under the wait cursor while the windows go on, a
// second "Imprimer" is refused, and the wait ends with the printer services' failure.
void PrintFailureTest::frozenSchedulerGivesTheFailureInTimeWhileTheWindowsAnswer() {
    const int before = keptJobs();
    const int taken = cups_->takenJobs();
    cups_->freeze();
    bool waitCursor = false;
    QString headingAfterMove;
    QStringList boxesWhileSeeking;
    qint64 waited = 0;
    inViewer(2, [&] {
        QElapsedTimer seeking;
        seeking.start();
        session_.print();
        waitCursor = waitCursorShown();
        session_.button("ToolButton4")->click();
        headingAfterMove = testing::heading(session_.viewer());
        session_.print();
        boxesWhileSeeking = session_.boxes();
        QVERIFY(session_.waitUntilPrinted(PrintCommand::LookupBound.count() + 10000));
        waited = seeking.elapsed();
    });
    cups_->thaw();
    qInfo("the frozen scheduler was given up after %lld ms", waited);
    QVERIFY(waitCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(headingAfterMove, QStringLiteral("Affichage des octets 0 à 512"));
    QCOMPARE(boxesWhileSeeking, QStringList{QStringLiteral("Impression en cours.")});
    QCOMPARE(session_.boxes(),
             (QStringList{QStringLiteral("Impression en cours."), systemFailureBox(ETIMEDOUT)}));
    // The lookup left behind gets its answer once the scheduler runs again. Were the answer
    // used, its job would be taken within a print-out's time of the thaw: under 100 ms here
    // (print.jobs reports it), half a second with room for a loaded machine.
    QVERIFY(!QTest::qWaitFor([&] { return cups_->takenJobs() != taken; }, 500));
    QCOMPARE(keptJobs(), before);
}

// The scheduler answers before the bound: the job prints the page shown at the click, not the
// one a page move brought meanwhile.
void PrintFailureTest::schedulerThawedInTimePrintsThePageShownAtTheClick() {
    const int before = keptJobs();
    cups_->freeze();
    QString headingAfterMove;
    inViewer(2, [&] {
        session_.print();
        session_.button("ToolButton4")->click();
        headingAfterMove = testing::heading(session_.viewer());
        QTimer::singleShot(1000, this, [this] { cups_->thaw(); });
        QVERIFY(session_.waitUntilPrinted());
    });
    cups_->thaw();
    QVERIFY(session_.boxes().isEmpty());
    QCOMPARE(headingAfterMove, QStringLiteral("Affichage des octets 0 à 512"));
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 1024 à 1300")), qPrintable(text));
}

// The program ends while the printer is sought on a frozen scheduler: the thread that waits on
// it is left behind, and nothing waits for it.
void PrintFailureTest::quittingWhileThePrinterIsSoughtDoesNotWaitForIt() {
    cups_->freeze();
    bool seeking = false;
    inViewer(0, [&] {
        session_.print();
        seeking = session_.command().busy();
    });
    QElapsedTimer quitting;
    quitting.start();
    session_.end();
    const qint64 quitTime = quitting.elapsed();
    cups_->thaw();
    QVERIFY(seeking);
    QVERIFY2(quitTime < PrintCommand::LookupBound.count(), qPrintable(QString::number(quitTime)));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(session_.boxes().isEmpty());
    QVERIFY(session_.start());
}

} // namespace octavue

QTEST_MAIN(octavue::PrintFailureTest)
#include "print_failure_test.moc"
