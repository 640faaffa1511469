// The error box and the guard that every handler runs through; the application's title.

#include "app_error.h"
#include "application_title.h"
#include "error_box.h"
#include "file_name.h"
#include "window_driver.h"

#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <new>

using namespace octavue;
using namespace octavue::testing;

// Checks the wording, title and layout of the box that reports failures. Two table-driven tests
// call plain text functions directly: one adds the closing full stop, the other derives a title
// from an executable's path. The other two throw inside guarded() and look at the box that
// results. Since that box is modal, its handler has to be set up before the throw; it records what
// it sees, and the comparisons follow once guarded() has returned.
class ErrorBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void finalFullStopRule_data();
    void finalFullStopRule();
    void titleComesFromTheExecutableName_data();
    void titleComesFromTheExecutableName();
    void guardShowsEveryFailureInTheErrorBox_data();
    void guardShowsEveryFailureInTheErrorBox();
    void wholeMessageOnScreen_data();
    void wholeMessageOnScreen();
};

// The rows fit a comparison of the last character's code with that of the full stop (0x2E): a
// higher one gets a full stop, an equal or lower one does not. So "/" (0x2F) and "é" (0xE9) gain
// one, while "-" (0x2D), ")" (0x29), a blank and a line break do not. An empty message stays
// empty.
void ErrorBoxTest::finalFullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Erreur de lecture du flux"
                           << "Erreur de lecture du flux.";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("full stop") << "Fini."
                               << "Fini.";
    QTest::newRow("exclamation") << "Fini!"
                                 << "Fini!";
    QTest::newRow("parenthesis") << "(voir plus haut)"
                                 << "(voir plus haut)";
    QTest::newRow("blank") << "Fin "
                           << "Fin ";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("slash is above the full stop") << "/tmp/"
                                                  << "/tmp/.";
    QTest::newRow("accented letter") << "Image bitmap incorrecte é"
                                     << "Image bitmap incorrecte é.";
    QTest::newRow("line break") << "Erreur\n"
                                << "Erreur\n";
}

void ErrorBoxTest::finalFullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(errorBoxText(message), text);
}

// The title is the part after the last slash, cut at its first dot, so the dot in "/a.b/" does not
// count. A name all in capitals keeps only its first one: "OCTAVUE" gives "Octavue", but "octavue"
// and "Octa" stay as they are.
void ErrorBoxTest::titleComesFromTheExecutableName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("the program") << "/usr/bin/octavue"
                                 << "octavue";
    QTest::newRow("upper case") << "/opt/OCTAVUE.EXE"
                                << "Octavue";
    QTest::newRow("first dot") << "/x/Mon.Prog.bin"
                               << "Mon";
    QTest::newRow("dot in a folder") << "/a.b/viewer"
                                     << "viewer";
    QTest::newRow("no folder") << "Octa"
                               << "Octa";
}

void ErrorBoxTest::titleComesFromTheExecutableName() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(path), title);
}

void ErrorBoxTest::guardShowsEveryFailureInTheErrorBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("program error") << 0 << "Impossible d'ouvrir le fichier /tmp/x.";
    // The text has to come from the guard, as std::bad_alloc carries no message of the program's.
    QTest::newRow("memory") << 1 << "Mémoire insuffisante.";
    QTest::newRow("other exception") << 2 << "quelque chose.";
}

void ErrorBoxTest::guardShowsEveryFailureInTheErrorBox() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCoreApplication::setApplicationName("Essai");
    ErrorBox box;
    // Must come before guarded(), which does not return while the box is open.
    acceptErrorBox(box);
    guarded([&] {
        if (kind == 0) throw AppError(formatMessage(messages::CannotOpenFile, {"/tmp/x"}));
        if (kind == 1) throw std::bad_alloc();
        throw std::runtime_error("quelque chose");
    });
    QVERIFY(box.shown);
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, "Essai");
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
}

// A path of `length` characters or more, of folders of 250 letters.
static std::string longPath(std::size_t length) {
    std::string path;
    for (char letter = 'a'; path.size() < length; ++letter) path += "/" + std::string(250, letter);
    return path + "/x.bin";
}

void ErrorBoxTest::wholeMessageOnScreen_data() {
    // Bytes rather than a QString, so that the lone 0xE9 of the "not UTF-8" row reaches the
    // message unchanged.
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("short") << QByteArray("/tmp/x");
    QTest::newRow("720 characters") << QByteArray::fromStdString(longPath(720));
    QTest::newRow("2000 characters") << QByteArray::fromStdString(longPath(2000));
    QTest::newRow("not UTF-8") << QByteArray::fromStdString(longPath(1000) + "/caf\xE9.bin");
    // A run of 300 letters with no blank to break at, then 200 short words.
    QTest::newRow("blanks") << QByteArray(300, 'a').append(QByteArray(" bb").repeated(200));
}

// The whole message shows, each line inside the box, and the box lies wholly on the screen.
void ErrorBoxTest::wholeMessageOnScreen() {
    QFETCH(QByteArray, path);
    QWidget owner;
    owner.resize(300, 100);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    struct Seen {
        QString text, shown;
        QRect box, screen, textArea;
        // The -1 makes the scroll check fail if the handler never reaches the text; the zero
        // widths alone would pass.
        int scrollRange = -1, widestLine = 0, textWidth = 0;
    } seen;
    whenModal<QMessageBox>(
        [&](QMessageBox& box) {
            seen.text = box.text();
            seen.box = box.frameGeometry();
            seen.screen = box.screen()->availableGeometry();
            auto* text = box.findChild<QTextEdit*>();
            if (!text) return;
            seen.shown = text->toPlainText();
            seen.textArea = QRect(text->mapTo(&box, QPoint()), text->size());
            seen.scrollRange = text->verticalScrollBar()->maximum();
            // The width the laid-out text really takes; it exceeds the viewport's when a line
            // could not be wrapped.
            seen.widestLine = int(text->document()->idealWidth());
            seen.textWidth = text->viewport()->width();
            QVERIFY(text->isVisible());
            box.button(QMessageBox::Ok)->click();
        },
        "error box");
    const std::string bytes = path.toStdString();
    guarded([&] { throw AppError(formatMessage(messages::CannotOpenFile, {bytes})); });
    // The full stop is added by hand because every path here ends in a letter, which the closing
    // rule completes.
    const QString expected = QString::fromStdString(
        readableName(formatMessage(messages::CannotOpenFile, {bytes}) + "."));
    QCOMPARE(seen.text, expected);
    QCOMPARE(seen.shown, expected);
    QCOMPARE(seen.scrollRange, 0); // nothing hidden below
    QVERIFY2(seen.widestLine <= seen.textWidth, "a line runs past the box's edge");
    QVERIFY(QRect(QPoint(), seen.box.size()).contains(seen.textArea));
    QVERIFY2(seen.screen.contains(seen.box), "the box is not wholly on the screen");
}

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
