// The main window's layout and menu, and the info window that its "i" label opens.

#include "application_windows.h"
#include "window_driver.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>

using namespace octavue;
using namespace octavue::testing;

namespace {

// Renders the widget off screen, children included, so the colour read is what the widget paints
// itself, whatever covers it on the desktop. The point indexes the image's device pixels, which
// match widget coordinates only at a device pixel ratio of 1.
QRgb pixelAt(QWidget& widget, QPoint point) {
    return widget.grab().toImage().pixel(point);
}

} // namespace

// Each test builds its own windows, so none depends on what another left open or checked.
class MainAndInfoWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void mainWindowLayout();
    void radioGroups_data();
    void radioGroups();
    void menuBarHoldsTheTwoCommandsItself();
    void infoLabelOpensTheInfoWindowModally();
};

void MainAndInfoWindowTest::mainWindowLayout() {
    ApplicationWindows windows;
    TForm1& main = windows.Form1;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // pos() counts the window frame, whereas the size below is that of the central widget alone.
    QCOMPARE(main.pos(), QPoint(200, 130));
    QCOMPARE(main.centralWidget()->size(), QSize(314, 79)); // 322 x 125 with frame and menu
    QVERIFY(main.windowTitle().isEmpty());
    // The point (2, 2) lies above and left of the first radio group, which starts at (8, 8), so it
    // shows bare background.
    QCOMPARE(pixelAt(*main.centralWidget(), {2, 2}), qRgb(0xBB, 0xFF, 0xEE));
    // Only the main window shows at start.
    QVERIFY(!windows.Form2.isVisible() && !windows.Form3.isVisible() && !windows.Form4.isVisible());

    auto* label = main.findChild<QLabel*>("Label1");
    QCOMPARE(label->text(), "i");
    QCOMPARE(label->geometry(), QRect(122, 40, 6, 24));
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pixelSize(), 19);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

void MainAndInfoWindowTest::radioGroups_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    // The order of the items matters: radioGroups() compares them by position and expects the
    // first to be the one checked.
    QTest::newRow("code") << "RadioGroup1" << QRect(8, 8, 113, 65) << "Affichage du code"
                          << QStringList{"Hexadécimal", "Décimal"};
    QTest::newRow("characters") << "RadioGroup2" << QRect(136, 8, 169, 65)
                                << "Affichage des caractères"
                                << QStringList{"sauf caractères de contrôle", "tous"};
}

void MainAndInfoWindowTest::radioGroups() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    TForm1 main;
    auto* group = main.findChild<QGroupBox*>(name);
    QCOMPARE(group->geometry(), geometry);
    QCOMPARE(group->title(), caption);
    const auto buttons = group->findChildren<QRadioButton*>();
    // Compared before the loop: a failed QCOMPARE returns from the test, so buttons[i] stays in
    // range.
    QCOMPARE(buttons.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(buttons[i]->text(), items[i]);
        QCOMPARE(buttons[i]->isChecked(), i == 0);
        // The caption fits: the item is wide enough for its text in the font it has.
        QVERIFY2(
            buttons[i]->sizeHint().width() <= buttons[i]->width(),
            qPrintable(
                QString("%1 > %2").arg(buttons[i]->sizeHint().width()).arg(buttons[i]->width())));
        // right() is x + width - 1, so in the group 113 wide a button may reach column 112 at
        // most.
        QVERIFY(buttons[i]->geometry().right() < group->width());
    }
}

void MainAndInfoWindowTest::menuBarHoldsTheTwoCommandsItself() {
    TForm1 main;
    const auto actions = main.menuBar()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->objectName(), "Nouveaufichier1");
    QCOMPARE(actions[0]->text(), "&Nouveau fichier");
    QCOMPARE(actions[1]->objectName(), "Quitter1");
    QCOMPARE(actions[1]->text(), "&Quitter");
    // An action without a submenu is a command triggered straight from the bar.
    for (QAction* action : actions) QVERIFY(!action->menu());
}

void MainAndInfoWindowTest::infoLabelOpensTheInfoWindowModally() {
    ApplicationWindows windows;
    windows.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));

    // Filled while the info window is open and compared after it has closed. A failed QCOMPARE
    // inside the lambda would return from the lambda alone, skipping the click on OK that closes
    // the window.
    struct Seen {
        QRect geometry;
        QString caption;
        QStringList lines;
        bool centred = true;
        QRgb memoColour = 0;
        QRect okGeometry;
        QString okCaption;
        bool okDefault = false, okHasIcon = false;
        bool memoHasFocus = false, openAfterEnter = false, openAfterEscape = false;
    } seen;
    // Neither Accepted (1) nor Rejected (0), so a window that never finished can't pass for one
    // closed by OK.
    int result = -1;
    QObject::connect(&windows.Form3, &QDialog::finished, [&](int code) { result = code; });
    whenModal<TForm3>(
        [&](TForm3& info) {
            seen.geometry = info.geometry();
            seen.caption = info.windowTitle();
            auto* memo = info.findChild<QTextEdit*>("Memo1");
            // Each line of the memo is a text block of its own; a single block aligned otherwise
            // turns centred false for good.
            for (QTextBlock block = memo->document()->begin(); block.isValid();
                 block = block.next()) {
                seen.lines << block.text();
                seen.centred = seen.centred && block.blockFormat().alignment() == Qt::AlignHCenter;
            }
            // A QTextEdit paints its background and text on its viewport. The point is near the
            // left edge, away from the centred text.
            seen.memoColour = pixelAt(*memo->viewport(), {3, 40});
            auto* ok = info.findChild<QPushButton*>("BitBtn1");
            seen.okGeometry = ok->geometry();
            seen.okCaption = ok->text();
            seen.okDefault = ok->isDefault();
            seen.okHasIcon = !ok->icon().isNull();
            seen.memoHasFocus = info.focusWidget() == memo;
            // Both keys go to the memo, which has the focus. In a QDialog, a Return that reached
            // the dialog would press the default button and an Escape would reject it, so the
            // window staying open shows that neither key got that far.
            QTest::keyClick(memo, Qt::Key_Return);
            seen.openAfterEnter = info.isVisible();
            QTest::keyClick(memo, Qt::Key_Escape);
            seen.openAfterEscape = info.isVisible();
            ok->click();
        },
        "info window");
    // The handler above has to be in place before this click, since it is what examines the info
    // window and closes it.
    QTest::mouseClick(windows.Form1.findChild<QLabel*>("Label1"), Qt::LeftButton);

    QCOMPARE(seen.geometry, QRect(153, 249, 197, 52)); // 205 x 79 with its frame
    QCOMPARE(seen.caption, "Info");
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(seen.lines, (QStringList{"octavue", "Visionneuse d'octets", "2026"}));
    QVERIFY(seen.centred);
    QCOMPARE(seen.memoColour, qRgb(0, 128, 128));
    QCOMPARE(seen.okGeometry, QRect(136, 32, 51, 15));
    QCOMPARE(seen.okCaption, "OK");
    QVERIFY(seen.okDefault);
    QVERIFY(seen.okHasIcon);
    QVERIFY(seen.memoHasFocus);
    QVERIFY(seen.openAfterEnter);
    QVERIFY(seen.openAfterEscape);
    // Enter reaching the default button would give Accepted as well; openAfterEnter is what rules
    // that out.
    QCOMPARE(result, int(QDialog::Accepted)); // closed by OK
    QVERIFY(!windows.Form3.isVisible());
}

// Creates the application object before the test object, as widgets can't be built without one.
QTEST_MAIN(MainAndInfoWindowTest)
#include "main_and_info_window_test.moc"
