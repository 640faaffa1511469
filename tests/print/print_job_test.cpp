// Printing from the real viewer on a CUPS scheduler of the test's own: "Imprimer" is clicked
// on TForm2 and the jobs that reach the queue's backend are read back with pdftotext.
#include "application_windows.h"
#include "cups_gate.h"
#include "cups_scheduler.h"
#include "print_command.h"
#include "viewer_session.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace octavue {
namespace {

using namespace std::chrono_literals;

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& pdf) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString pdfInfo(const QString& pdf, const QString& field) {
    const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(":[ \\t]*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

// The first word printed on the first sheet of `pdf`, and its box in points from the sheet's
// top left corner; an empty word when there is none.
struct PrintedWord {
    QString text;
    QRectF box;
};
PrintedWord firstPrintedWord(const QString& pdf) {
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QString::fromLatin1(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)")re"
                            R"re( yMax="([\d.]+)">([^<]*)</word>)re"));
    const QRegularExpressionMatch first = word.match(html);
    if (!first.hasMatch()) return {};
    const auto at = [&](int n) { return first.captured(n).toDouble(); };
    return {first.captured(5), QRectF(QPointF(at(1), at(2)), QPointF(at(3), at(4)))};
}

// Whether `text` holds a printed line: the number, a colon, blanks, then `rest`.
bool hasNumberedLine(const QString& text, int number, const QString& rest) {
    const QRegularExpression line(QStringLiteral("^\\s*") + QString::number(number) +
                                      QStringLiteral(":\\s+") + QRegularExpression::escape(rest),
                                  QRegularExpression::MultilineOption);
    return line.match(text).hasMatch();
}

} // namespace

class PrintJobTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void noDefaultPrinterPrintsNothing();
    void printsThePageShownOnceForEachClick();
    void controlCharactersReachThePrinterWithAllShown();
    void windowsAnswerWhileTheJobIsHandedOver();
    void pageMoveWhileTheJobIsHandedOverLeavesItAlone();
    void closingWhileTheJobIsHandedOverThenOpeningAFile();
    void fileNameWiderThanThePageContinuesOnTheNextLine();
    void printOutStartsAtTheTopLeftCornerOfThePrintableArea();
    void quittingWhileTheJobIsHandedOverFinishesIt();
    void cleanupTestCase();

  private:
    void makeWindows();
    // Opens `file` in the viewer, moves `pagesOn` pages on, runs `actions`, closes the viewer.
    void inViewer(const QString& file, int pagesOn, const std::function<void()>& actions);
    QToolButton* button(const char* name) {
        return windows_->Form2.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    void print() { button("ToolButton6")->click(); }
    void showAllCharacters(bool all) {
        windows_->Form1.findChild<QRadioButton*>(all ? "RadioGroup2Item1" : "RadioGroup2Item0")
            ->setChecked(true);
    }
    QString heading() const {
        return QString::fromStdString(std::string(windows_->Form2.listing().codeLine(1)));
    }
    PrintCommand& command() { return *windows_->Form2.findChild<PrintCommand*>(); }
    // Waits until the print-out is over: its job handed to CUPS, or its failure shown.
    bool waitUntilPrinted() {
        return QTest::qWaitFor([this] { return !command().busy(); }, 30000);
    }
    // Waits until the printer is found and the job, laid out, is being handed to CUPS.
    bool waitForHandOver() {
        return QTest::qWaitFor([] { return !QGuiApplication::overrideCursor(); }, 30000) &&
               command().busy();
    }
    int keptJobs() const { return int(cups_->keptJobs().size()); }

    std::unique_ptr<testing::CupsScheduler> cups_;
    std::unique_ptr<testing::CupsGate> gate_;
    std::unique_ptr<ApplicationWindows> windows_;
    QTemporaryDir files_;
    QString file1300_, file20_;
    testing::ErrorBoxCloser boxCloser_;
    QStringList& boxes_ = boxCloser_.texts; // texts of the error boxes shown, closed at once
};

void PrintJobTest::initTestCase() {
    cups_ = std::make_unique<testing::CupsScheduler>();
    QVERIFY2(cups_->ok(), qPrintable(cups_->error()));

    // The program's CUPS clients reach the scheduler through a gate that can slow jobs down.
    gate_ = std::make_unique<testing::CupsGate>(files_.filePath(QStringLiteral("cups.sock")),
                                                cups_->socketPath());
    QVERIFY(gate_->ok());
    makeWindows();

    file1300_ = files_.filePath(QStringLiteral("mille-trois-cents.bin"));
    QVERIFY(testing::writeCountingFile(file1300_, 1300));
    file20_ = files_.filePath(QStringLiteral("vingt.bin"));
    QFile file20(file20_);
    QVERIFY(file20.open(QIODevice::WriteOnly) && file20.write(QByteArray(20, 'A')) == 20);
    file20.close();
}

void PrintJobTest::makeWindows() {
    windows_ = std::make_unique<ApplicationWindows>();
    windows_->Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows_->Form1));
}

void PrintJobTest::cleanupTestCase() {
    windows_.reset();
    gate_.reset();
    cups_.reset();
}

void PrintJobTest::inViewer(const QString& file, int pagesOn,
                            const std::function<void()>& actions) {
    boxes_.clear();
    testing::inViewer(*windows_, file, pagesOn, actions);
}

void PrintJobTest::noDefaultPrinterPrintsNothing() {
    inViewer(file1300_, 0, [this] {
        print();
        QVERIFY(waitUntilPrinted());
    });
    QCOMPARE(boxes_, QStringList{QStringLiteral("Aucune imprimante par défaut sélectionnée.")});
    QTest::qWait(500);
    QVERIFY(cups_->keptJobs().isEmpty());
    QVERIFY(run(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")})
                .isEmpty());
}

void PrintJobTest::printsThePageShownOnceForEachClick() {
    QVERIFY2(cups_->setDefaultQueue(), qPrintable(cups_->error()));
    showAllCharacters(false);
    qint64 printTime = 0;
    inViewer(file1300_, 2, [&] {
        print();
        print(); // while the printer is looked up
        QVERIFY(waitUntilPrinted());
        QElapsedTimer printing;
        printing.start();
        print();
        QVERIFY(waitUntilPrinted());
        printTime = printing.elapsed();
    });
    qInfo("a print-out took %lld ms from the click to the job handed over", printTime);
    QCOMPARE(boxes_, QStringList{QStringLiteral("Impression en cours.")});
    QVERIFY(cups_->waitForJobs(2, 20s));
    const auto jobs = cups_->keptJobs();
    QCOMPARE(jobs.size(), 2);
    for (const testing::KeptJob& job : jobs) {
        QCOMPARE(job.title, QString());
        QCOMPARE(pdfInfo(job.pdfPath, QStringLiteral("Title")), QString());
        QCOMPARE(pdfInfo(job.pdfPath, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString text = pdfText(job.pdfPath);
        QVERIFY2(text.contains(QStringLiteral("mille-trois-cents.bin")), qPrintable(text));
        QVERIFY(!text.contains(files_.path()));
        QVERIFY2(text.contains(QStringLiteral("Affichage des octets 1024 à 1300")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("---")));
        QVERIFY(hasNumberedLine(text, 3, QStringLiteral("00-01-02-03-04-05-06-07-08-09-0A-")));
        QVERIFY(hasNumberedLine(text, 6, QStringLiteral("30-31-32-33-34-35-36-37-38-39-3A-")));
        // Characters print through the Western code page: E9 is é.
        const QString packed = QString(text).remove(u' ');
        QVERIFY(packed.contains(QStringLiteral("0123456789:;<=>?")));
        QVERIFY(packed.contains(QStringLiteral("àáâãäåæçèéêëìíîï")));
        QVERIFY(hasNumberedLine(text, 20, QStringLiteral("10-11-12-13-")));
        QVERIFY(!text.contains(
            QRegularExpression(QStringLiteral("^\\s*21:"), QRegularExpression::MultilineOption)));
    }
}

void PrintJobTest::controlCharactersReachThePrinterWithAllShown() {
    const int before = keptJobs();
    showAllCharacters(true);
    inViewer(file1300_, 2, [this] {
        print();
        QVERIFY(waitUntilPrinted());
    });
    showAllCharacters(false);
    QVERIFY(boxes_.isEmpty());
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    const QString pdf = cups_->keptJobs().last().pdfPath;
    // Byte 0C begins a new sheet in the middle of the characters of dump lines 3 and 19,
    // which hold bytes 00 to 0F.
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    const QString text = pdfText(pdf);
    const QStringList pages = text.split(u'\f');
    QVERIFY(pages.size() >= 3);
    QVERIFY2(hasNumberedLine(pages[0], 3, QStringLiteral("00-01-02-")), qPrintable(text));
    QVERIFY(!hasNumberedLine(pages[0], 4, QStringLiteral("10-")));
    QVERIFY(hasNumberedLine(pages[1], 4, QStringLiteral("10-11-12-")));
    QVERIFY(hasNumberedLine(pages[1], 19, QStringLiteral("00-01-02-")));
    QVERIFY(hasNumberedLine(pages[2], 20, QStringLiteral("10-11-12-13-")));
    if (const QByteArray keep = qgetenv("OCTAVUE_KEEP_PRINT"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
}

// The job is handed to CUPS by a worker: the windows go on meanwhile, and a second "Imprimer"
// is refused while the first job goes on.
void PrintJobTest::windowsAnswerWhileTheJobIsHandedOver() {
    const int before = keptJobs();
    gate_->setSlow(true);
    QString headingAfterMove;
    bool handingOverAfterBoth = false;
    qint64 handOverTime = 0;
    inViewer(file1300_, 0, [&] {
        print();
        QVERIFY(waitForHandOver());
        QElapsedTimer handingOver;
        handingOver.start();
        button("ToolButton2")->click();
        headingAfterMove = heading();
        print();
        handingOverAfterBoth = command().busy() && keptJobs() == before;
        QVERIFY(waitUntilPrinted());
        handOverTime = handingOver.elapsed();
    });
    gate_->setSlow(false);
    qInfo("the job took %lld ms to hand over through the slowed gate", handOverTime);
    QCOMPARE(headingAfterMove, QStringLiteral("Affichage des octets 512 à 1024"));
    QVERIFY(handingOverAfterBoth);
    QCOMPARE(boxes_, QStringList{QStringLiteral("Impression en cours.")});
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    QCOMPARE(keptJobs(), before + 1);
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des 512 premiers octets")), qPrintable(text));
}

// The print-out is laid out whole before it is handed to CUPS: a page move given meanwhile is
// carried out at once and does not reach the job.
void PrintJobTest::pageMoveWhileTheJobIsHandedOverLeavesItAlone() {
    const int before = keptJobs();
    gate_->setSlow(true);
    QString headingAfter;
    inViewer(file1300_, 2, [&] {
        print();
        QVERIFY(waitForHandOver());
        button("ToolButton4")->click();
        headingAfter = heading();
        QVERIFY(waitUntilPrinted());
    });
    gate_->setSlow(false);
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(headingAfter, QStringLiteral("Affichage des octets 0 à 512"));
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 1024 à 1300")), qPrintable(text));
    QVERIFY(hasNumberedLine(text, 20, QStringLiteral("10-11-12-13-")));
}

// "Fermer" while the job is handed over, then another file: the viewer shows it at once.
void PrintJobTest::closingWhileTheJobIsHandedOverThenOpeningAFile() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Recursive call")));
    const int before = keptJobs();
    gate_->setSlow(true);
    inViewer(file1300_, 1, [&] {
        print();
        QVERIFY(waitForHandOver());
    });
    bool shown = false, stillHandingOver = false;
    QString name;
    inViewer(file20_, 0, [&] {
        shown = windows_->Form2.isVisible();
        name = QString::fromStdString(std::string(windows_->Form2.listing().codeLine(0)));
        stillHandingOver = command().busy() && keptJobs() == before;
    });
    QVERIFY(shown);
    QCOMPARE(name, QStringLiteral("vingt.bin"));
    QVERIFY(stillHandingOver);
    QVERIFY(QTest::qWaitFor([this] { return !command().busy(); }, 30000));
    gate_->setSlow(false);
    QVERIFY(boxes_.isEmpty());
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 512 à 1024")), qPrintable(text));
}

void PrintJobTest::fileNameWiderThanThePageContinuesOnTheNextLine() {
    const QString name = QStringLiteral("abcdefghij").repeated(20) + QStringLiteral(".bin");
    QFile file(files_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(20, 'A')) == 20);
    file.close();
    const int before = keptJobs();
    inViewer(file.fileName(), 0, [this] {
        print();
        QVERIFY(waitUntilPrinted());
    });
    QVERIFY(cups_->waitForJobs(before + 1, 20s));

    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QStringList lines = QString(text).remove(u'\f').split(u'\n');
    lines.removeAll(QString());
    QVERIFY2(lines.size() == 5, qPrintable(text));
    QVERIFY(lines[0].size() > 50 && lines[0].size() < name.size());
    QCOMPARE(lines[0].trimmed() + lines[1].trimmed(), name);
    QCOMPARE(lines[2].trimmed(), QStringLiteral("20 octets"));
    QVERIFY(hasNumberedLine(lines[3], 3, QStringLiteral("41-41-")));
    QVERIFY(hasNumberedLine(lines[4], 4, QStringLiteral("41-41-41-41-")));
}

// No margin of the program's own: the file's name begins where the printer can first print,
// at the printable area's top left corner.
void PrintJobTest::printOutStartsAtTheTopLeftCornerOfThePrintableArea() {
    QVERIFY2(cups_->setDefaultQueue(), qPrintable(cups_->error()));
    const int before = keptJobs();
    inViewer(file1300_, 0, [this] {
        print();
        QVERIFY(waitUntilPrinted());
    });
    QVERIFY(cups_->waitForJobs(before + 1, 20s));

    const PrintedWord first = firstPrintedWord(cups_->keptJobs().last().pdfPath);
    QCOMPARE(first.text, QStringLiteral("mille-trois-cents.bin"));
    // Within a point: the font's ascent as the PDF reader measures it may differ slightly.
    const double edge = testing::CupsScheduler::UnprintableEdgePoints;
    QVERIFY2(qAbs(first.box.left() - edge) <= 1, qPrintable(QString::number(first.box.left())));
    QVERIFY2(qAbs(first.box.top() - edge) <= 1, qPrintable(QString::number(first.box.top())));
}

// The windows go while their job is handed over: the job, which its thread owns, still reaches
// the queue.
void PrintJobTest::quittingWhileTheJobIsHandedOverFinishesIt() {
    const int before = keptJobs();
    gate_->setSlow(true);
    inViewer(file1300_, 2, [&] {
        print();
        QVERIFY(waitForHandOver());
    });
    windows_.reset();
    gate_->setSlow(false);
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 1024 à 1300")), qPrintable(text));
    makeWindows();
}

} // namespace octavue

QTEST_MAIN(octavue::PrintJobTest)
#include "print_job_test.moc"
