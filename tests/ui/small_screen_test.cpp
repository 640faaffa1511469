// The windows on a small screen (the test runs under scripts/private-x --size 800x600, and
// --size 1024x768 with QT_SCALE_FACTOR=1.5): the open dialog with every control, "Ouvrir" and
// "Annuler" among them, the viewer with the preview inside it, and the info window all lie
// wholly on the screen.

#include "application_windows.h"
#include "file_dialog.h"
#include "temp_dir.h"
#include "test_data.h"
#include "window_driver.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>

using namespace octavue;
using namespace octavue::testing;

// Opens the dialog, the viewer and the info window in turn and checks their measured rectangles
// against the screen's available area. Each test gives whenModal a callback before making the call
// that opens the window; the callback copies the geometry out and rejects the window, and the
// checks run after that call has returned. The results start empty, and a null QRect contains
// nothing, so a callback that never ran makes the test fail.
class SmallScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void openDialogWhollyOnScreen();
    void viewerPreviewAndInfoWhollyOnScreen();
};

void SmallScreenTest::openDialogWhollyOnScreen() {
    ApplicationWindows windows;
    windows.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
    QRect screen, dialog;
    QStringList offScreen, buttons;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            screen = shown.screen()->availableGeometry();
            dialog = shown.frameGeometry();
            for (QWidget* control : shown.findChildren<QWidget*>()) {
                // Hidden controls are skipped because they take no room on the screen, and child
                // windows because they are placed apart from the dialog.
                if (!control->isVisibleTo(&shown) || control->isWindow()) continue;
                // Global coordinates, to match the screen's: on a screen 800 wide starting at 0, a
                // control at x 700 and 120 wide ends at 819, past the last column 799, and is
                // listed.
                const QRect place(control->mapToGlobal(QPoint()), control->size());
                if (!screen.contains(place))
                    offScreen << control->metaObject()->className() + u' ' + control->objectName();
            }
            auto* box = &shown.buttons();
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            shown.reject();
        },
        "open dialog");
    windows.Form1.Nouveaufichier1Click();
    // Qt gives logical pixels, so 1024x768 at a scale of 1.5 counts as about 683x512 and passes
    // too.
    QVERIFY(screen.width() <= 800 && screen.height() <= 600); // a small screen indeed
    QCOMPARE(buttons, (QStringList{"&Ouvrir", "Annuler"}));
    QVERIFY2(screen.contains(dialog), "the dialog is not wholly on the screen");
    QCOMPARE(offScreen, QStringList());
}

void SmallScreenTest::viewerPreviewAndInfoWhollyOnScreen() {
    ApplicationWindows windows;
    windows.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
    const QRect screen = windows.Form1.screen()->availableGeometry();
    const testing::TempDir dir;
    const std::string path = dir.write("Photo.bmp", readDataFile("bmpsuite/g/rgb24.bmp"));
    // Twice: the viewer is placed anew the first time, and where it was left the next.
    for (int display = 0; display < 2; ++display) {
        // Declared inside the loop so that the second round cannot pass on rectangles measured in
        // the first.
        QRect viewer, preview, client;
        whenModal<TForm2>(
            [&](TForm2& shown) {
                QVERIFY(QTest::qWaitForWindowExposed(&shown));
                viewer = shown.frameGeometry();
                client = shown.rect();
                // Compared with the viewer's rect(), which starts at 0,0: a child's geometry() is
                // in its parent's coordinates, not the screen's.
                preview = windows.Form4.geometry();
                shown.reject();
            },
            "viewer");
        windows.Form1.openPath(path);
        QVERIFY2(screen.contains(viewer), qPrintable(QStringLiteral("the viewer at %1,%2 %3×%4")
                                                         .arg(viewer.x())
                                                         .arg(viewer.y())
                                                         .arg(viewer.width())
                                                         .arg(viewer.height())));
        QVERIFY2(client.contains(preview), "the preview is not wholly inside the viewer");
    }

    QRect info;
    whenModal<TForm3>(
        [&](TForm3& shown) {
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            info = shown.frameGeometry();
            shown.reject();
        },
        "info window");
    windows.Form1.Label1Click();
    QVERIFY(screen.contains(info));
}

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
