// Opening a file from a slow source: the progress window when its first and last pages take
// over half a second, "Annuler", a file shortened during the load, and no progress window for
// a file that loads at once.

#include "application_windows.h"
#include "bmp_writer.h"
#include "counting_bytes.h"
#include "load_progress.h"
#include "slow_source.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace octavue;
using namespace octavue::testing;

namespace {

// At 0.1 MiB/s its first and last 64 KiB take over a second.
constexpr std::size_t SlowFileBytes = 3 << 20;
constexpr double SlowRate = 0.1;

// What the progress window showed.
struct ProgressSeen {
    QString caption, label, button;
    int maximum = 0;
    bool shown = false;
};

ProgressSeen read(LoadProgress& progress) {
    return {progress.windowTitle(), progress.findChild<QLabel*>("LoadLabel")->text(),
            progress.findChild<QPushButton*>("LoadCancel")->text(),
            progress.findChild<QProgressBar*>("LoadBar")->maximum(), true};
}

} // namespace

class LoadProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void slowFileShowsProgressThenTheViewer();
    void cancelReturnsToTheMainWindowAndTheNextOpenWorks();
    void fileShortenedDuringTheLoadIsAReadError_data();
    void fileShortenedDuringTheLoadIsAReadError();
    void fileThatLoadsAtOnceShowsNoProgress();
    void largeBitmapShowsProgressWhileItsPictureIsDecoded();

  private:
    TempDir folder;
    std::string slowFile = folder.write("lent.bin", countingBytes(SlowFileBytes));
};

void LoadProgressTest::slowFileShowsProgressThenTheViewer() {
    SlowSource slow(slowFile, SlowRate);
    ApplicationWindows windows;
    windows.Form1.show();
    ProgressSeen seen;
    QString heading;
    chooseInOpenDialog(QString::fromStdString(slow.path()));
    whenModal<LoadProgress>(
        [&](LoadProgress& progress) {
            seen = read(progress);
            // Left to run to its end: the window closes by itself.
            QVERIFY(QTest::qWaitFor([&] { return !progress.isVisible(); }, 20000));
        },
        "progress window");
    whenModal<TForm2>([&](TForm2& viewer) { heading = testing::heading(viewer); }, "viewer", 30000);
    windows.Form1.Nouveaufichier1Click();

    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QCoreApplication::applicationName());
    QCOMPARE(seen.label, QStringLiteral("Chargement de lent.bin…"));
    QCOMPARE(seen.button, QStringLiteral("Annuler"));
    QCOMPARE(seen.maximum, int(SlowFileBytes));
    QCOMPARE(heading, QStringLiteral("Affichage des 512 premiers octets"));
}

void LoadProgressTest::cancelReturnsToTheMainWindowAndTheNextOpenWorks() {
    SlowSource slow(slowFile, SlowRate);
    ApplicationWindows windows;
    windows.Form1.show();
    ShowWatch<QMessageBox> errors;
    bool viewerShown = false;
    QObject::connect(&windows.Form2, &QDialog::finished, [&] { viewerShown = true; });
    chooseInOpenDialog(QString::fromStdString(slow.path()));
    whenModal<LoadProgress>(
        [](LoadProgress& progress) { progress.findChild<QPushButton*>("LoadCancel")->click(); },
        "progress window");
    windows.Form1.Nouveaufichier1Click();

    QVERIFY(!viewerShown);
    QCOMPARE(errors.shown, 0);
    QVERIFY(windows.Form1.isVisible() && windows.Form1.isEnabled());
    QVERIFY(!QApplication::activeModalWidget());

    // The next opening works as usual.
    const std::string quick = folder.write("quick.bin", countingBytes(600));
    QString heading;
    chooseInOpenDialog(QString::fromStdString(quick));
    whenModal<TForm2>([&](TForm2& viewer) { heading = testing::heading(viewer); }, "viewer");
    windows.Form1.Nouveaufichier1Click();
    QCOMPARE(heading, QStringLiteral("Affichage des 512 premiers octets"));
}

void LoadProgressTest::fileShortenedDuringTheLoadIsAReadError_data() {
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("viewerShows");
    QTest::newRow("before its first pages are in") << (32 << 10) << false;
    QTest::newRow("once the viewer shows") << (1 << 20) << true;
}

// Cut short before the viewer shows, the file is refused; cut short behind it, the viewer
// closes. Either way the message is the read error's, and nothing else is left on screen.
void LoadProgressTest::fileShortenedDuringTheLoadIsAReadError() {
    QFETCH(int, after);
    QFETCH(bool, viewerShows);
    SlowSource slow(slowFile, 2.0, SlowSource::ShrinksAfter, after);
    ApplicationWindows windows;
    windows.Form1.show();
    bool viewerShown = false;
    QObject::connect(&windows.Form2, &QDialog::finished, [&] { viewerShown = true; });
    ErrorBox box;
    QWidgetList shownWithTheBox;
    whenModal<QMessageBox>(
        [&](QMessageBox& message) {
            box = readErrorBox(message);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window != &message) shownWithTheBox.push_back(window);
            message.button(QMessageBox::Ok)->click();
        },
        "error box", 20000);
    chooseInOpenDialog(QString::fromStdString(slow.path()));
    windows.Form1.Nouveaufichier1Click();
    QVERIFY(box.shown);
    QCOMPARE(box.text, QStringLiteral("Erreur de lecture du flux."));
    QCOMPARE(viewerShown, viewerShows);
    QCOMPARE(shownWithTheBox, QWidgetList{&windows.Form1});

    // The next opening works as usual.
    QString heading;
    chooseInOpenDialog(QString::fromStdString(folder.write("quick.bin", countingBytes(600))));
    whenModal<TForm2>([&](TForm2& viewer) { heading = testing::heading(viewer); }, "viewer");
    windows.Form1.Nouveaufichier1Click();
    QCOMPARE(heading, QStringLiteral("Affichage des 512 premiers octets"));
}

void LoadProgressTest::fileThatLoadsAtOnceShowsNoProgress() {
    const std::string quick = folder.write("cached.bin", countingBytes(1 << 20));
    ApplicationWindows windows;
    ShowWatch<LoadProgress> watch;
    bool viewerShown = false;
    chooseInOpenDialog(QString::fromStdString(quick));
    whenModal<TForm2>([&](TForm2&) { viewerShown = true; }, "viewer");
    windows.Form1.Nouveaufichier1Click();
    QVERIFY(viewerShown);
    QCOMPARE(watch.shown, 0);
}

// The picture is decoded, from the whole file, before the viewer shows: the progress window
// covers that wait too, and the viewer comes with its preview.
void LoadProgressTest::largeBitmapShowsProgressWhileItsPictureIsDecoded() {
    // 1024 x 1024 pixels of 24 bits: 3 MiB, about three seconds at 1 MiB/s.
    const std::string picture = folder.write(
        "grand.bmp",
        BmpWriter().size(1024, 1024).pixels(std::vector<std::uint8_t>(3u << 20, 0x80)).bytes());
    SlowSource slow(picture, 1.0);
    ApplicationWindows windows;
    windows.Form1.show();
    ProgressSeen seen;
    bool previewShown = false;
    whenModal<LoadProgress>(
        [&](LoadProgress& progress) {
            seen = read(progress);
            QVERIFY(QTest::qWaitFor([&] { return !progress.isVisible(); }, 20000));
        },
        "progress window");
    whenModal<TForm2>([&](TForm2&) { previewShown = windows.Form4.isVisible(); }, "viewer", 30000);
    windows.Form1.openPath(slow.path());

    QVERIFY(seen.shown);
    QCOMPARE(seen.label, QStringLiteral("Chargement de grand.bmp…"));
    QVERIFY(previewShown);
}

QTEST_MAIN(LoadProgressTest)
#include "load_progress_test.moc"
