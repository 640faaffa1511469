// The open command through the real file dialog: what the viewer shows, the caption, the
// button states after each page move, the options between openings, and every way it stops.

#include "application_windows.h"
#include "char_pane.h"
#include "counting_bytes.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QToolButton>
#include <sys/stat.h>

using namespace octavue;
using namespace octavue::testing;

namespace {

// The lines of the text pane as it shows them.
std::vector<std::string> memo1Of(TForm2& viewer) {
    std::vector<std::string> lines;
    const auto* pane = viewer.findChild<QPlainTextEdit*>("Memo1");
    for (QTextBlock block = pane->document()->firstBlock(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    if (pane->document()->isEmpty()) lines.clear();
    return lines;
}

// The lines that the character pane shows, as the viewer keeps them for the print-out.
std::vector<std::string> memo2Of(const TForm2& viewer) {
    std::vector<std::string> lines;
    for (int i = 0; i < viewer.listing().lineCount(); ++i)
        lines.emplace_back(viewer.listing().charLine(i));
    return lines;
}

// The enabled states of "Précédents" and "Suivants".
std::pair<bool, bool> pageButtons(TForm2& viewer) {
    return {button(viewer, "ToolButton1")->isEnabled(), button(viewer, "ToolButton2")->isEnabled()};
}

// A whole 1 x 1 bitmap of 24 bits: one red pixel.
const std::vector<std::uint8_t> OnePixelBitmap = {
    'B', 'M', 58,  0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                                // file header
    40,  0,   0,   0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, // info header
    0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0,                         //
    0,   0,   255, 0};                                                              // pixel, padded

} // namespace

class OpenCommandTest : public QObject {
    Q_OBJECT

  private slots:
    void overviewRoadThroughA1300ByteFile();
    void emptyFileHasOnePageAndNoPageButtons();
    void accentedNameShowsInTheCaptionTheListingAndTheCharacterPane();
    void optionsAreReadAtEachOpeningAndTheDialogStartsOnThePreviousPath();
    void cancelChangesNothing();
    void nameThatDoesNotExistFailsAfterClearingThePanes();
    void directoryAndFifoAreRefused();
    void mixedCaseBmpNameIsOnlyDumped();
    void failedLoadClosesThePreviewSetUpForIt();
    void quitClosesTheMainWindow();

  private:
    TempDir folder;
};

void OpenCommandTest::overviewRoadThroughA1300ByteFile() {
    ApplicationWindows windows;
    windows.Form1.show();
    const std::string path = folder.write("road.bin", countingBytes(1300));

    struct Seen {
        std::vector<std::string> memo1, memo2;
        QString caption;
        std::pair<bool, bool> buttons;
        int pixelSize = 0;
    };
    std::vector<Seen> seen;
    chooseInOpenDialog(QString::fromStdString(path));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            PagePanes panes = viewer.panes();
            auto& canvas = dynamic_cast<CharPane&>(panes.Image1);
            const auto record = [&] {
                seen.push_back({memo1Of(viewer), memo2Of(viewer), viewer.windowTitle(),
                                pageButtons(viewer), canvas.cellHeight()});
            };
            record();
            button(viewer, "ToolButton2")->click(); // Suivants
            record();
            button(viewer, "ToolButton2")->click();
            record();
            button(viewer, "ToolButton1")->click(); // Précédents
            record();
            button(viewer, "ToolButton3")->click(); // Fermer
        },
        "viewer");
    windows.Form1.Nouveaufichier1Click();

    QCOMPARE(seen.size(), 4u);
    const QString caption = QString::fromStdString(path) + " 1300  octets";
    for (const Seen& page : seen) QCOMPARE(page.caption, caption); // paging keeps the caption

    // First page: name, heading, rule, 32 lines of 16 codes and an empty line.
    QCOMPARE(seen[0].memo1.size(), 36u);
    QCOMPARE(seen[0].memo1[0], "road.bin");
    QCOMPARE(seen[0].memo1[1], "Affichage des 512 premiers octets");
    QCOMPARE(seen[0].memo1[2], "---------------");
    QCOMPARE(seen[0].memo1[3], "00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F-");
    QCOMPARE(seen[0].memo1[35], "");
    QCOMPARE(seen[0].memo2.size(), 36u);
    QCOMPARE(seen[0].memo2[0], "road.bin");
    QCOMPARE(seen[0].memo2[3], std::string(32, ' ')); // bytes 0 to 15 hidden as controls
    QCOMPARE(seen[0].memo2[5], "  ! \" # $ % & ' ( ) * + , - . / ");
    QCOMPARE(seen[0].buttons, std::make_pair(false, true));
    QCOMPARE(seen[0].pixelSize, 15); // 11 points at 96 DPI

    QCOMPARE(seen[1].memo1[1], "Affichage des octets 512 à 1024");
    QCOMPARE(seen[1].memo1.size(), 36u);
    QCOMPARE(seen[1].buttons, std::make_pair(true, true));
    QCOMPARE(seen[1].pixelSize, 13); // 10 points

    QCOMPARE(seen[2].memo1[1], "Affichage des octets 1024 à 1300");
    QCOMPARE(seen[2].memo1.size(), 21u);         // 17 full lines and a line of 4
    QCOMPARE(seen[2].memo1[20], "10-11-12-13-"); // bytes 1296 to 1299
    QCOMPARE(seen[2].buttons, std::make_pair(true, false));

    QCOMPARE(seen[3].memo1[1], "Affichage des octets 512 à 1024");
    QCOMPARE(seen[3].buttons, std::make_pair(true, true));

    // The file is no longer lent to the viewer: its page moves do nothing now.
    const auto shown = memo1Of(windows.Form2);
    button(windows.Form2, "ToolButton4")->click(); // Début fichier
    QCOMPARE(memo1Of(windows.Form2), shown);
}

void OpenCommandTest::emptyFileHasOnePageAndNoPageButtons() {
    ApplicationWindows windows;
    const std::string path = folder.write("empty", {});
    std::vector<std::string> memo1;
    std::pair<bool, bool> buttons{true, true};
    QString caption;
    chooseInOpenDialog(QString::fromStdString(path));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            memo1 = memo1Of(viewer);
            buttons = pageButtons(viewer);
            caption = viewer.windowTitle();
        },
        "viewer");
    windows.Form1.Nouveaufichier1Click();

    QCOMPARE(memo1, (std::vector<std::string>{"empty", "0 octets", "---------------", ""}));
    QCOMPARE(buttons, std::make_pair(false, false));
    QCOMPARE(caption, QString::fromStdString(path) + " 0  octets");
}

// A UTF-8 file name with accents, as the system gives it: the caption, line 0 of the codes
// and the first line of the character pane show it as the user typed it.
void OpenCommandTest::accentedNameShowsInTheCaptionTheListingAndTheCharacterPane() {
    ApplicationWindows windows;
    const std::string name = "café_été.bin";
    const std::string path = folder.write(name, countingBytes(20));
    QString caption;
    std::string line0;
    QImage nameOnPane, expected;
    chooseInOpenDialog(QString::fromStdString(path));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            caption = viewer.windowTitle();
            line0 = memo1Of(viewer).at(0);
            CharPane& pane = *viewer.findChild<CharPane*>("Image1");
            // The name's row, above the heading drawn 13 pixels down.
            const qreal scale = pane.scale();
            const QRect row(0, 0, qRound(pane.width() * scale), qRound(13 * scale));
            nameOnPane = pane.surface().copy(row);
            // The same name drawn over it as DOS characters, where é is byte 82: the pane
            // shows the same cells whichever way a character reaches it.
            pane.drawChars(0, 0, "caf\x82_\x82t\x82.bin");
            expected = pane.surface().copy(row);
        },
        "viewer");
    windows.Form1.Nouveaufichier1Click();

    QCOMPARE(caption, QString::fromUtf8(path.c_str()) + " 20  octets");
    QVERIFY(caption.contains(QStringLiteral("/café_été.bin 20")));
    QCOMPARE(line0, name);
    QVERIFY(!nameOnPane.isNull());
    QCOMPARE(nameOnPane, expected);
}

void OpenCommandTest::optionsAreReadAtEachOpeningAndTheDialogStartsOnThePreviousPath() {
    ApplicationWindows windows;
    windows.Form1.show();
    const std::string path = folder.write("options.bin", {0x4D, 0x5A, 0x90, 0x00, 0x09});
    const auto openAndRead = [&](QString* startName) {
        std::pair<std::string, std::string> line;
        chooseInOpenDialog(QString::fromStdString(path), startName);
        whenModal<TForm2>(
            [&](TForm2& viewer) {
                line = {memo1Of(viewer).at(3), std::string(viewer.listing().charLine(3))};
            },
            "viewer");
        windows.Form1.Nouveaufichier1Click();
        return line;
    };

    QString firstStart, secondStart;
    const auto hexHidden = openAndRead(&firstStart);
    QCOMPARE(hexHidden.first, "4D-5A-90-00-09-");
    QCOMPARE(hexHidden.second, "M Z \x90     ");
    QVERIFY(firstStart.isEmpty());

    windows.Form1.findChild<QRadioButton*>("RadioGroup1Item1")->click(); // Décimal
    windows.Form1.findChild<QRadioButton*>("RadioGroup2Item1")->click(); // tous
    const auto decimalAll = openAndRead(&secondStart);
    QCOMPARE(decimalAll.first, "77-90-144-0-9-");
    QCOMPARE(decimalAll.second, "M Z \x90   \t ");
    QCOMPARE(QFileInfo(secondStart).fileName(), "options.bin");
}

void OpenCommandTest::cancelChangesNothing() {
    ApplicationWindows windows;
    const std::string path = folder.write("kept.bin", countingBytes(40));
    chooseInOpenDialog(QString::fromStdString(path));
    whenModal<TForm2>([](TForm2&) {}, "viewer");
    windows.Form1.Nouveaufichier1Click();
    const auto memo1Before = memo1Of(windows.Form2);
    const QImage surfaceBefore =
        dynamic_cast<CharPane&>(windows.Form2.panes().Image1).surface().copy();

    cancelOpenDialog();
    windows.Form1.Nouveaufichier1Click();

    QCOMPARE(memo1Of(windows.Form2), memo1Before);
    QCOMPARE(dynamic_cast<CharPane&>(windows.Form2.panes().Image1).surface(), surfaceBefore);
    QVERIFY(!windows.Form2.isVisible());

    // The path chosen before the cancel is still the one the dialog starts on.
    QString startName;
    cancelOpenDialog(&startName);
    windows.Form1.Nouveaufichier1Click();
    QCOMPARE(startName.toStdString(), path);
}

void OpenCommandTest::nameThatDoesNotExistFailsAfterClearingThePanes() {
    ApplicationWindows windows;
    const std::string earlier = folder.write("earlier.bin", countingBytes(40));
    chooseInOpenDialog(QString::fromStdString(earlier));
    whenModal<TForm2>([](TForm2&) {}, "viewer");
    windows.Form1.Nouveaufichier1Click();

    const std::string missing = (folder.path() / "missing.txt").string();
    ErrorBox box;
    bool viewerShown = false;
    chooseInOpenDialog(QString::fromStdString(missing));
    acceptErrorBox(box);
    QObject::connect(&windows.Form2, &QDialog::finished, [&] { viewerShown = true; });
    windows.Form1.Nouveaufichier1Click();

    QVERIFY(box.shown);
    QCOMPARE(box.text, "Impossible d'ouvrir le fichier " + QString::fromStdString(missing) + ".");
    QCOMPARE(box.caption, QCoreApplication::applicationName());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QVERIFY(!viewerShown);
    QVERIFY(memo1Of(windows.Form2).empty());
    const QImage& surface = dynamic_cast<CharPane&>(windows.Form2.panes().Image1).surface();
    QCOMPARE(surface.copy(0, 0, surface.width(), 40).allGray(), true); // the name is gone
    QCOMPARE(surface.pixelColor(5, 5), QColor(Qt::white));

    // The dialog starts on the name that failed: it was taken all the same.
    QString startName;
    cancelOpenDialog(&startName);
    windows.Form1.Nouveaufichier1Click();
    QCOMPARE(startName.toStdString(), missing);
}

void OpenCommandTest::directoryAndFifoAreRefused() {
    const std::string fifo = (folder.path() / "pipe").string();
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = folder.path().string();

    ApplicationWindows windows;
    for (const std::string& path : {fifo, directory}) {
        ErrorBox box;
        // The dialog itself goes into a folder named in it; a program handing it back
        // anyway must still be refused.
        whenModal<FileDialog>(
            [&](FileDialog& dialog) {
                dialog.nameBox().setText(QString::fromStdString(path));
                static_cast<QDialog&>(dialog).done(QDialog::Accepted);
            },
            "open dialog");
        acceptErrorBox(box);
        windows.Form1.Nouveaufichier1Click();
        QVERIFY2(box.shown, path.c_str());
        QCOMPARE(box.text.left(31), "Impossible d'ouvrir le fichier ");
        QVERIFY(box.text.endsWith('.'));
    }
}

void OpenCommandTest::mixedCaseBmpNameIsOnlyDumped() {
    // A real bitmap, but ".Bmp" is not a bitmap name: no preview is set up.
    const auto& bitmap = OnePixelBitmap;
    const std::string path = folder.write("picture.Bmp", bitmap);
    ApplicationWindows windows;
    bool previewShown = true;
    QString heading;
    chooseInOpenDialog(QString::fromStdString(path));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            previewShown = !windows.Form4.isHidden();
            heading = testing::heading(viewer);
        },
        "viewer");
    windows.Form1.Nouveaufichier1Click();
    QVERIFY(!previewShown);
    QCOMPARE(heading, "58 octets");
}

void OpenCommandTest::failedLoadClosesThePreviewSetUpForIt() {
    // A bitmap that decodes, in a file too large to load: the preview is set up, then the
    // load fails before any allocation.
    const std::string path = folder.write("huge.bmp", OnePixelBitmap);
    std::filesystem::resize_file(path, (std::uintmax_t(1) << 31) + 10); // sparse: no disk used
    ApplicationWindows windows;
    ErrorBox box;
    chooseInOpenDialog(QString::fromStdString(path));
    acceptErrorBox(box);
    windows.Form1.Nouveaufichier1Click();
    std::filesystem::remove(path);

    QCOMPARE(box.text, "Plus de mémoire lors de l'expansion du flux mémoire.");
    QVERIFY(windows.Form4.isHidden()); // it does not come into view at a later opening
}

void OpenCommandTest::quitClosesTheMainWindow() {
    ApplicationWindows windows;
    windows.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
    windows.Form1.findChild<QAction*>("Quitter1")->trigger();
    QVERIFY(!windows.Form1.isVisible());
}

QTEST_MAIN(OpenCommandTest)
#include "open_command_test.moc"
