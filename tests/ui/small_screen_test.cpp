// The open dialog on a small screen (800 × 600: the test runs under scripts/private-x
// --size 800x600): every control, "Ouvrir" and "Annuler" among them, lies wholly on the screen.

#include "application_windows.h"
#include "file_dialog.h"
#include "window_driver.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>

using namespace octavue;
using namespace octavue::testing;

class SmallScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void openDialogWhollyOnScreen();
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
                if (!control->isVisibleTo(&shown) || control->isWindow()) continue;
                const QRect place(control->mapToGlobal(QPoint()), control->size());
                if (!screen.contains(place))
                    offScreen << control->metaObject()->className() + u' ' + control->objectName();
            }
            auto* box = shown.findChild<QDialogButtonBox*>("buttonBox");
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            shown.reject();
        },
        "open dialog");
    windows.Form1.Nouveaufichier1Click();
    QCOMPARE(screen.size(), QSize(800, 600));
    QCOMPARE(buttons, (QStringList{"&Ouvrir", "Annuler"}));
    QVERIFY2(screen.contains(dialog), "the dialog is not wholly on the screen");
    QCOMPARE(offScreen, QStringList());
}

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
