// Printing from the real viewer while the test's CUPS scheduler is down, comes back, and
// freezes: the windows never wait on it, and its failures are the printer services' message.
#include "application_windows.h"
#include "cups_scheduler.h"
#include "print_command.h"
#include "viewer_session.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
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
    void makeWindows();
    void inViewer(int pagesOn, const std::function<void()>& actions);
    QToolButton* button(const char* name) {
        return windows_->Form2.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    void print() { button("ToolButton6")->click(); }
    QString heading() const {
        return QString::fromStdString(std::string(windows_->Form2.listing().codeLine(1)));
    }
    PrintCommand& command() { return *windows_->Form2.findChild<PrintCommand*>(); }
    bool waitUntilPrinted(int timeout = 30000) {
        return QTest::qWaitFor([this] { return !command().busy(); }, timeout);
    }
    int keptJobs() const { return int(cups_->keptJobs().size()); }

    std::unique_ptr<testing::CupsScheduler> cups_;
    std::unique_ptr<ApplicationWindows> windows_;
    QTemporaryDir files_;
    QString file1300_;
    testing::ErrorBoxCloser boxCloser_;
    QStringList& boxes_ = boxCloser_.texts; // texts of the error boxes shown, closed at once
};

void PrintFailureTest::initTestCase() {
    cups_ = std::make_unique<testing::CupsScheduler>();
    QVERIFY2(cups_->ok(), qPrintable(cups_->error()));
    // Down as after a crash: the socket is there, nobody listens.
    cups_->kill();

    makeWindows();

    file1300_ = files_.filePath(QStringLiteral("mille-trois-cents.bin"));
    QVERIFY(testing::writeCountingFile(file1300_, 1300));
}

void PrintFailureTest::makeWindows() {
    windows_ = std::make_unique<ApplicationWindows>();
    windows_->Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows_->Form1));
}

void PrintFailureTest::cleanupTestCase() {
    windows_.reset();
    cups_.reset();
}

void PrintFailureTest::inViewer(int pagesOn, const std::function<void()>& actions) {
    boxes_.clear();
    testing::inViewer(*windows_, file1300_, pagesOn, actions);
}

// A scheduler that cannot be reached is not one without printers: the list stays unread, and
// once the scheduler runs with a default printer the next "Imprimer" prints.
void PrintFailureTest::schedulerDownAtTheFirstPrintIsAFailureTriedAgainLater() {
    inViewer(0, [this] {
        print();
        QVERIFY(waitUntilPrinted());
    });
    QCOMPARE(boxes_, QStringList{systemFailureBox(ECONNREFUSED)});

    QVERIFY2(cups_->restart(), qPrintable(cups_->error()));
    QVERIFY2(cups_->setDefaultQueue(), qPrintable(cups_->error()));
    inViewer(2, [this] {
        print();
        QVERIFY(waitUntilPrinted());
    });
    QVERIFY(boxes_.isEmpty());
    QVERIFY(cups_->waitForJobs(1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 1024 à 1300")), qPrintable(text));
}

// A frozen scheduler: the printer is sought under the wait cursor while the windows go on, a
// second "Imprimer" is refused, and the wait ends with the printer services' failure.
void PrintFailureTest::frozenSchedulerGivesTheFailureInTimeWhileTheWindowsAnswer() {
    const int before = keptJobs();
    cups_->freeze();
    bool waitCursor = false;
    QString headingAfterMove;
    QStringList boxesWhileSeeking;
    qint64 waited = 0;
    inViewer(2, [&] {
        QElapsedTimer seeking;
        seeking.start();
        print();
        waitCursor = waitCursorShown();
        button("ToolButton4")->click();
        headingAfterMove = heading();
        print();
        boxesWhileSeeking = boxes_;
        QVERIFY(waitUntilPrinted(PrintCommand::LookupBound.count() + 10000));
        waited = seeking.elapsed();
    });
    cups_->thaw();
    qInfo("the frozen scheduler was given up after %lld ms", waited);
    QVERIFY(waitCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(headingAfterMove, QStringLiteral("Affichage des octets 0 à 512"));
    QCOMPARE(boxesWhileSeeking, QStringList{QStringLiteral("Impression en cours.")});
    QCOMPARE(boxes_,
             (QStringList{QStringLiteral("Impression en cours."), systemFailureBox(ETIMEDOUT)}));
    QTest::qWait(1000);
    QCOMPARE(keptJobs(), before);
}

// The scheduler answers before the bound: the job prints the page shown at the click, not the
// one a page move brought meanwhile.
void PrintFailureTest::schedulerThawedInTimePrintsThePageShownAtTheClick() {
    const int before = keptJobs();
    cups_->freeze();
    QString headingAfterMove;
    inViewer(2, [&] {
        print();
        button("ToolButton4")->click();
        headingAfterMove = heading();
        QTimer::singleShot(1000, this, [this] { cups_->thaw(); });
        QVERIFY(waitUntilPrinted());
    });
    cups_->thaw();
    QVERIFY(boxes_.isEmpty());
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
        print();
        seeking = command().busy();
    });
    QElapsedTimer quitting;
    quitting.start();
    windows_.reset();
    const qint64 quitTime = quitting.elapsed();
    cups_->thaw();
    QVERIFY(seeking);
    QVERIFY2(quitTime < PrintCommand::LookupBound.count(), qPrintable(QString::number(quitTime)));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(boxes_.isEmpty());
    makeWindows();
}

} // namespace octavue

QTEST_MAIN(octavue::PrintFailureTest)
#include "print_failure_test.moc"
