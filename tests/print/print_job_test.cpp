// Printing from the real viewer on a CUPS scheduler of the test's own: "Imprimer" is clicked
// on TForm2 and the jobs that reach the queue's backend are read back with pdftotext.
#include "counting_bytes.h"
#include "cups_gate.h"
#include "cups_scheduler.h"
#include "temp_dir.h"
#include "viewer_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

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
    void showAllCharacters(bool all) {
        session_.windows()
            .Form1.findChild<QRadioButton*>(all ? "RadioGroup2Item1" : "RadioGroup2Item0")
            ->setChecked(true);
    }
    // Waits until the printer is found and the job, laid out, is being handed to CUPS.
    bool waitForHandOver() {
        return QTest::qWaitFor([] { return !QGuiApplication::overrideCursor(); }, 30000) &&
               session_.command().busy();
    }
    int keptJobs() const { return int(cups_->keptJobs().size()); }
    // Writes `bytes` to the file `name` in the test's folder; its path.
    QString write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return QString::fromStdString(files_.write(name, bytes));
    }

    std::unique_ptr<testing::CupsScheduler> cups_;
    std::unique_ptr<testing::CupsGate> gate_;
    testing::ViewerSession session_;
    testing::TempDir files_;
    QString file1300_, file20_;
};

void PrintJobTest::initTestCase() {
    cups_ = std::make_unique<testing::CupsScheduler>();
    QVERIFY2(cups_->ok(), qPrintable(cups_->error()));

    // The program's CUPS clients reach the scheduler through a gate that can slow jobs down.
    gate_ = std::make_unique<testing::CupsGate>(
        QString::fromStdString((files_.path() / "cups.sock").string()), cups_->socketPath());
    QVERIFY(gate_->ok());
    QVERIFY(session_.start());

    file1300_ = write("mille-trois-cents.bin", testing::countingBytes(1300));
    QCOMPARE(QFileInfo(file1300_).size(), qint64(1300));
    file20_ = write("vingt.bin", std::vector<std::uint8_t>(20, 'A'));
    QCOMPARE(QFileInfo(file20_).size(), qint64(20));
}

void PrintJobTest::cleanupTestCase() {
    session_.end();
    gate_.reset();
    cups_.reset();
}

void PrintJobTest::noDefaultPrinterPrintsNothing() {
    session_.inViewer(file1300_, 0, [this] {
        session_.print();
        QVERIFY(session_.waitUntilPrinted());
    });
    QCOMPARE(session_.boxes(),
             QStringList{QStringLiteral("Aucune imprimante par défaut sélectionnée.")});
    // The print-out is over: a job handed to CUPS would have been taken already, and nothing
    // is left to wait for.
    QCOMPARE(cups_->takenJobs(), 0);
    QVERIFY(cups_->keptJobs().isEmpty());
}

void PrintJobTest::printsThePageShownOnceForEachClick() {
    QVERIFY2(cups_->setDefaultQueue(), qPrintable(cups_->error()));
    showAllCharacters(false);
    qint64 printTime = 0;
    session_.inViewer(file1300_, 2, [&] {
        session_.print();
        session_.print(); // while the printer is looked up
        QVERIFY(session_.waitUntilPrinted());
        QElapsedTimer printing;
        printing.start();
        session_.print();
        QVERIFY(session_.waitUntilPrinted());
        printTime = printing.elapsed();
    });
    qInfo("a print-out took %lld ms from the click to the job handed over", printTime);
    QCOMPARE(session_.boxes(), QStringList{QStringLiteral("Impression en cours.")});
    QVERIFY(cups_->waitForJobs(2, 20s));
    const auto jobs = cups_->keptJobs();
    QCOMPARE(jobs.size(), 2);
    for (const testing::KeptJob& job : jobs) {
        QCOMPARE(job.title, QString());
        QCOMPARE(pdfInfo(job.pdfPath, QStringLiteral("Title")), QString());
        QCOMPARE(pdfInfo(job.pdfPath, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString text = pdfText(job.pdfPath);
        QVERIFY2(text.contains(QStringLiteral("mille-trois-cents.bin")), qPrintable(text));
        QVERIFY(!text.contains(QString::fromStdString(files_.path().string())));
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
    session_.inViewer(file1300_, 2, [this] {
        session_.print();
        QVERIFY(session_.waitUntilPrinted());
    });
    showAllCharacters(false);
    QVERIFY(session_.boxes().isEmpty());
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

// The job is handed to CUPS by a thread of the surface's: the windows go on meanwhile, and a second
// "Imprimer" is refused while the first job goes on.
void PrintJobTest::windowsAnswerWhileTheJobIsHandedOver() {
    const int before = keptJobs();
    gate_->setSlow(true);
    QString headingAfterMove;
    bool handingOverAfterBoth = false;
    qint64 handOverTime = 0;
    session_.inViewer(file1300_, 0, [&] {
        session_.print();
        QVERIFY(waitForHandOver());
        QElapsedTimer handingOver;
        handingOver.start();
        session_.button("ToolButton2")->click();
        headingAfterMove = testing::heading(session_.viewer());
        session_.print();
        handingOverAfterBoth = session_.command().busy() && keptJobs() == before;
        QVERIFY(session_.waitUntilPrinted());
        handOverTime = handingOver.elapsed();
    });
    gate_->setSlow(false);
    qInfo("the job took %lld ms to hand over through the slowed gate", handOverTime);
    QCOMPARE(headingAfterMove, QStringLiteral("Affichage des octets 512 à 1024"));
    QVERIFY(handingOverAfterBoth);
    QCOMPARE(session_.boxes(), QStringList{QStringLiteral("Impression en cours.")});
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
    session_.inViewer(file1300_, 2, [&] {
        session_.print();
        QVERIFY(waitForHandOver());
        session_.button("ToolButton4")->click();
        headingAfter = testing::heading(session_.viewer());
        QVERIFY(session_.waitUntilPrinted());
    });
    gate_->setSlow(false);
    QVERIFY(session_.boxes().isEmpty());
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
    session_.inViewer(file1300_, 1, [&] {
        session_.print();
        QVERIFY(waitForHandOver());
    });
    bool shown = false, stillHandingOver = false;
    QString name;
    session_.inViewer(file20_, 0, [&] {
        shown = session_.viewer().isVisible();
        name = testing::paneLine(session_.viewer(), 0);
        stillHandingOver = session_.command().busy() && keptJobs() == before;
    });
    QVERIFY(shown);
    QCOMPARE(name, QStringLiteral("vingt.bin"));
    QVERIFY(stillHandingOver);
    QVERIFY(QTest::qWaitFor([this] { return !session_.command().busy(); }, 30000));
    gate_->setSlow(false);
    QVERIFY(session_.boxes().isEmpty());
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 512 à 1024")), qPrintable(text));
}

void PrintJobTest::fileNameWiderThanThePageContinuesOnTheNextLine() {
    const QString name = QStringLiteral("abcdefghij").repeated(20) + QStringLiteral(".bin");
    const QString file = write(name.toStdString(), std::vector<std::uint8_t>(20, 'A'));
    QCOMPARE(QFileInfo(file).size(), qint64(20));
    const int before = keptJobs();
    session_.inViewer(file, 0, [this] {
        session_.print();
        QVERIFY(session_.waitUntilPrinted());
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
    session_.inViewer(file1300_, 0, [this] {
        session_.print();
        QVERIFY(session_.waitUntilPrinted());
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
    session_.inViewer(file1300_, 2, [&] {
        session_.print();
        QVERIFY(waitForHandOver());
    });
    session_.end();
    gate_->setSlow(false);
    QVERIFY(cups_->waitForJobs(before + 1, 20s));
    const QString text = pdfText(cups_->keptJobs().last().pdfPath);
    QVERIFY2(text.contains(QStringLiteral("Affichage des octets 1024 à 1300")), qPrintable(text));
    QVERIFY(session_.start());
}

} // namespace octavue

QTEST_MAIN(octavue::PrintJobTest)
#include "print_job_test.moc"
