// The viewer: where it shows, its toolbar, its panes, and how its display ends.

#include "application_windows.h"
#include "bmp_writer.h"
#include "char_pane.h"
#include "close_box.h"
#include "counting_bytes.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QScreen>
#include <QToolButton>

using namespace octavue;
using namespace octavue::testing;

// Drives the viewer through the open dialog and checks its placing, toolbar, panes, drawing
// surface and closing. Each test builds its own ApplicationWindows, then passes open() an action
// that runs while the viewer is modal and records what it sees in locals captured by reference;
// most checks come after open() returns. Displays that must remember something, such as the place
// left by the user, share one ApplicationWindows within a test. The pixel values are exact, so a
// change of layout has to be matched here.
class ViewerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void centredTheFirstTimeThenWhereAndAsLargeAsLeft();
    void toolbarHoldsSixFixedButtonsInOrder();
    void panesAndFocusWhenShown();
    void characterSurfaceNeverGrows();
    void escapeDoesNotCloseButTheCloseBoxDoesAndHidesThePreview();

  private:
    // Opens `path` through the dialog and runs `action` in the viewer.
    void open(ApplicationWindows& windows, const std::string& path,
              std::function<void(TForm2&)> action) {
        // Both the dialog's answer and the viewer's action are set up before the click, because
        // the click does not return until the windows it opens are done with.
        chooseInOpenDialog(QString::fromStdString(path));
        whenModal<TForm2>(std::move(action), "viewer");
        windows.Form1.Nouveaufichier1Click();
    }

    // Must stay declared before `file`, whose initialiser writes into this folder; members are
    // initialised in the order of their declaration.
    TempDir folder;
    std::string file = folder.write("file.bin", countingBytes(2000));
};

void ViewerWindowTest::centredTheFirstTimeThenWhereAndAsLargeAsLeft() {
    ApplicationWindows windows;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPoint firstPlace;
    QSize firstSize;
    open(windows, file, [&](TForm2& viewer) {
        firstPlace = viewer.frameGeometry().topLeft();
        firstSize = viewer.size();
        viewer.setGeometry(90, 60, 700, 600); // as a user moving and enlarging it
        QTest::qWait(50);
    });
    // The frame counts in the centring: on a screen of 1280x1024 the corner is (1280 - 585) / 2 =
    // 347 and (1024 - 542) / 2 = 241, halves dropped.
    QCOMPARE(firstPlace, QPoint((screen.width() - 585) / 2, (screen.height() - 542) / 2));
    QCOMPARE(firstSize, QSize(577, 515)); // 585 x 542 with its frame

    QRect secondGeometry;
    open(windows, file, [&](TForm2& viewer) { secondGeometry = viewer.geometry(); });
    QCOMPARE(secondGeometry, QRect(90, 60, 700, 600));
}

void ViewerWindowTest::toolbarHoldsSixFixedButtonsInOrder() {
    ApplicationWindows windows;
    struct Button {
        QString name, caption;
        QRect geometry;
        bool enabled, hasIcon, visible;
        Qt::FocusPolicy focus;
    };
    // Holds copied values rather than widget pointers, with positions taken while the viewer is
    // laid out and shown.
    std::vector<Button> buttons;
    int viewerWidth = 0;
    open(windows, file, [&](TForm2& viewer) {
        viewerWidth = viewer.width();
        for (QToolButton* button :
             viewer.findChildren<QToolButton*>(QRegularExpression("^ToolButton")))
            buttons.push_back({button->objectName(), button->text(),
                               QRect(button->mapTo(&viewer, QPoint(0, 0)), button->size()),
                               button->isEnabled(), !button->icon().isNull(),
                               button->isVisibleTo(&viewer), button->focusPolicy()});
    });
    // findChildren() does not promise the order on screen, so the buttons are sorted from left to
    // right before being compared.
    std::sort(buttons.begin(), buttons.end(),
              [](const Button& a, const Button& b) { return a.geometry.x() < b.geometry.x(); });

    const std::vector<std::pair<QString, QString>> expected = {
        {"ToolButton4", "Début fichier"}, {"ToolButton1", "Précédents"},
        {"ToolButton2", "Suivants"},      {"ToolButton5", "Fin fichier"},
        {"ToolButton3", "Fermer"},        {"ToolButton6", "Imprimer"}};
    // Checked before the loop, which indexes `buttons` by the length of `expected`.
    QCOMPARE(buttons.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Button& button = buttons[i];
        QCOMPARE(button.name, expected[i].first);
        QCOMPARE(button.caption, expected[i].second);
        QCOMPARE(button.geometry.size(), QSize(93, 28));
        // The sixth button starts at 5 * 93 = 465 and ends at 557, inside the 577 of the viewer's
        // first width.
        QCOMPARE(button.geometry.x(), int(i) * 93); // side by side, all within the window
        QVERIFY(button.geometry.right() < viewerWidth);
        QVERIFY(button.visible);
        QVERIFY(button.hasIcon);
        QCOMPARE(button.focus, Qt::NoFocus);
    }
    // Only "Précédents" is disabled after opening a file of more than 512 bytes.
    for (const Button& button : buttons) QCOMPARE(button.enabled, button.name != "ToolButton1");
}

void ViewerWindowTest::panesAndFocusWhenShown() {
    ApplicationWindows windows;
    QWidget *focus = nullptr, *memo1 = nullptr, *modal = nullptr;
    QRect memo1Geometry, image1Geometry;
    QString memo1Name, image1Name;
    open(windows, file, [&](TForm2& viewer) {
        memo1 = viewer.findChild<QWidget*>("Memo1");
        focus = viewer.focusWidget();
        modal = QApplication::activeModalWidget();
        memo1Geometry = QRect(memo1->mapTo(&viewer, QPoint(0, 0)), memo1->size());
        auto* image1 = viewer.findChild<QWidget*>("Image1");
        image1Geometry = QRect(image1->mapTo(&viewer, QPoint(0, 0)), image1->size());
        memo1Name = memo1->accessibleName();
        image1Name = image1->accessibleName();
    });
    QCOMPARE(focus, memo1);
    QCOMPARE(modal, &windows.Form2); // the main window takes no input meanwhile
    // Codes cover columns 1 to 351 and characters 354 to 575, leaving two columns between them and
    // one at each edge of the 577 wide viewer; both panes end at row 513 of 515.
    QCOMPARE(memo1Geometry, QRect(1, 36, 351, 478));
    QCOMPARE(image1Geometry, QRect(354, 36, 222, 478));
    QCOMPARE(memo1Name, "Codes");
    QCOMPARE(image1Name, "Caractères");
}

void ViewerWindowTest::characterSurfaceNeverGrows() {
    ApplicationWindows windows;
    QSize before, after;
    open(windows, file, [&](TForm2& viewer) {
        auto* image1 = viewer.findChild<CharPane*>("Image1");
        before = image1->surface().size();
        viewer.resize(900, 800);
        QTest::qWait(50);
        // Going to the next page makes the pane draw again after the viewer has grown; without it,
        // an unchanged surface would prove little. The 2000 byte file has a next page to go to.
        viewer.findChild<QToolButton*>("ToolButton2")->click();
        after = image1->surface().size();
    });
    QCOMPARE(before, QSize(222, 478)); // the pane's size at the first drawing, before showing
    QCOMPARE(after, before);
}

void ViewerWindowTest::escapeDoesNotCloseButTheCloseBoxDoesAndHidesThePreview() {
    ApplicationWindows windows;
    // A single red pixel, stored as blue, green, red; BMP rows are multiples of four bytes, so its
    // three bytes need one of padding.
    const std::string bitmap = folder.write(
        "picture.bmp", BmpWriter().size(1, 1).bits(24).pixels(paddedRow({0, 0, 255})).bytes());
    bool openAfterEscape = false, previewShown = false;
    open(windows, bitmap, [&](TForm2& viewer) {
        previewShown = windows.Form4.isVisible();
        // Escape goes to the pane and then to the viewer itself, since either could handle the
        // key; closing on one of them is enough to fail.
        QTest::keyClick(viewer.findChild<QWidget*>("Memo1"), Qt::Key_Escape);
        QTest::keyClick(&viewer, Qt::Key_Escape);
        openAfterEscape = viewer.isVisible();
        QVERIFY(clickCloseBox(viewer));
    });
    QVERIFY(previewShown);
    QVERIFY(openAfterEscape);
    QVERIFY(!windows.Form2.isVisible());
    // isHidden() rather than !isVisible(): a child of a hidden window is never visible, but it is
    // hidden only when it was hidden itself.
    QVERIFY(windows.Form4.isHidden());
    // Hidden, not closed: the next display finds its native window ready.
    QVERIFY(windows.Form2.windowHandle() && windows.Form2.windowHandle()->handle());
}

QTEST_MAIN(ViewerWindowTest)
#include "viewer_window_test.moc"
