// Opening a file from a slow source: the progress window after half a second, "Annuler", a
// file shortened during the load, and no progress window for a file that loads at once.

#include "application_windows.h"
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

constexpr std::size_t SlowFileBytes = 3 << 20; // 3 MiB at 1 MiB/s: about three seconds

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

// Counts the windows of type T shown while it lives.
template <typename T> class ShowWatch : public QObject {
  public:
    ShowWatch() { qApp->installEventFilter(this); }
    int shown = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<T*>(watched)) ++shown;
        return false;
    }
};

} // namespace

class LoadProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void slowFileShowsProgressThenTheViewer();
    void cancelReturnsToTheMainWindowAndTheNextOpenWorks();
    void fileShortenedDuringTheLoadIsAReadError();
    void fileThatLoadsAtOnceShowsNoProgress();

  private:
    TempDir folder;
    std::string slowFile = folder.write("lent.bin", countingBytes(SlowFileBytes));
};

void LoadProgressTest::slowFileShowsProgressThenTheViewer() {
    SlowSource slow(slowFile, 1.0);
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
    SlowSource slow(slowFile, 1.0);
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

void LoadProgressTest::fileShortenedDuringTheLoadIsAReadError() {
    SlowSource slow(slowFile, 2.0, SlowSource::ShrinksAfter, 1 << 20);
    ApplicationWindows windows;
    bool viewerShown = false;
    QObject::connect(&windows.Form2, &QDialog::finished, [&] { viewerShown = true; });
    ErrorBox box;
    chooseInOpenDialog(QString::fromStdString(slow.path()));
    acceptErrorBox(box);
    windows.Form1.Nouveaufichier1Click();
    QVERIFY(QTest::qWaitFor([&] { return box.shown; }, 20000));
    QCOMPARE(box.text, QStringLiteral("Erreur de lecture du flux."));
    QVERIFY(!viewerShown);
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

QTEST_MAIN(LoadProgressTest)
#include "load_progress_test.moc"
