// What a user of a Linux desktop expects of the windows: the menu bar lets go of "Nouveau
// fichier" while the viewer shows, the viewer and the info window offer minimise and maximise
// to the window manager, the keyboard focus is always in sight, and the preview's caption bar
// shows whether it has the focus. On an X server of the test's own, under a window manager.

#include "application_setup.h"
#include "application_windows.h"
#include "bmp_writer.h"
#include "counting_bytes.h"
#include "loaded_file.h"
#include "readable_colours.h"
#include "temp_dir.h"
#include "window_driver.h"
#include "window_manager.h"

#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace octavue;
using namespace octavue::testing;

namespace {

// The window manager's hints of a shown window, as Qt sets them (_MOTIF_WM_HINTS): its flags,
// the functions it offers and the decorations it asks for; empty when there are none.
struct MotifHints {
    unsigned flags = 0, functions = 0, decorations = 0;
};

std::optional<MotifHints> motifHints(QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_MOTIF_WM_HINTS")});
    if (!xprop.waitForFinished(10000)) return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("= (0x[0-9a-f]+), (0x[0-9a-f]+), "
                                                         "(0x[0-9a-f]+)"))
                           .match(out);
    if (!match.hasMatch()) return {};
    return MotifHints{match.captured(1).toUInt(nullptr, 16), match.captured(2).toUInt(nullptr, 16),
                      match.captured(3).toUInt(nullptr, 16)};
}

// The Motif bits for what a title bar offers.
constexpr unsigned FunctionsGiven = 0x1, FunctionMinimise = 0x8, FunctionMaximise = 0x10,
                   FunctionClose = 0x20, DecorationMinimise = 0x20, DecorationMaximise = 0x40;

// Shows `window` and makes it the active one. The window manager may let the program's own
// request go by (no user has touched it yet), so it is asked as a task bar asks.
bool activate(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    for (int tries = 0; tries < 3; ++tries) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QString::number(window.winId())});
        if (QTest::qWaitForWindowActive(&window, 2000)) return true;
    }
    return false;
}

// The picture of `window` with the focus where it is now.
QImage picture(QWidget& window) {
    QCoreApplication::processEvents();
    return window.grab().toImage();
}

} // namespace

class DesktopConventionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void menuBarHoldsNoItemWhileTheViewerShows_data();
    void menuBarHoldsNoItemWhileTheViewerShows();
    void viewerAndInfoWindowOfferMinimiseAndMaximise_data();
    void viewerAndInfoWindowOfferMinimiseAndMaximise();
    void viewerKeepsRoomForItsSixButtons();
    void infoOkShowsTheFocusAfterTab();
    void everyControlShowsItsFocus();
    void previewCaptionFollowsTheFocus();

  private:
    std::unique_ptr<ApplicationSetup> setup;
    TempDir folder;
};

void DesktopConventionsTest::initTestCase() {
    setup = std::make_unique<ApplicationSetup>();
    QApplication::setCursorFlashTime(1000); // a text box's caret: 500 ms on, 500 ms off
}

void DesktopConventionsTest::menuBarHoldsNoItemWhileTheViewerShows_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("Alt+N") << true;
    QTest::newRow("mouse click") << false;
}

void DesktopConventionsTest::menuBarHoldsNoItemWhileTheViewerShows() {
    QFETCH(bool, byKeyboard);
    ApplicationWindows windows;
    QVERIFY(activate(windows.Form1));
    QMenuBar& menu = *windows.Form1.menuBar();
    const std::string path = folder.write("menu.bin", countingBytes(100));

    bool viewerSeen = false, letGo = false;
    chooseInOpenDialog(QString::fromStdString(path));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            viewerSeen = true;
            // The menu bar lets go of a command's item within a tenth of a second.
            letGo = QTest::qWaitFor([&] { return menu.activeAction() == nullptr; }, 2000);
            viewer.close();
        },
        "viewer");
    auto* item = windows.Form1.findChild<QAction*>("Nouveaufichier1");
    if (byKeyboard) {
        QTest::keyClick(&windows.Form1, Qt::Key_N, Qt::AltModifier);
    } else {
        const QPoint itemCentre = menu.actionGeometry(item).center();
        QTest::mouseMove(&menu, itemCentre);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, itemCentre);
    }
    QVERIFY(QTest::qWaitFor([&] { return viewerSeen; }, 15000));
    QVERIFY2(letGo, "the item stays held while the viewer shows");
}

void DesktopConventionsTest::viewerAndInfoWindowOfferMinimiseAndMaximise_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("viewer") << "TForm2";
    QTest::newRow("info window") << "TForm3";
}

void DesktopConventionsTest::viewerAndInfoWindowOfferMinimiseAndMaximise() {
    QFETCH(QString, window);
    ApplicationWindows windows;
    QWidget& shown = window == "TForm2" ? static_cast<QWidget&>(windows.Form2) : windows.Form3;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    const auto hints = motifHints(shown);
    QVERIFY2(hints, "no _MOTIF_WM_HINTS on the window");
    QVERIFY(hints->flags & FunctionsGiven);
    QVERIFY(hints->functions & FunctionMinimise);
    QVERIFY(hints->functions & FunctionMaximise);
    QVERIFY(hints->functions & FunctionClose);
    QVERIFY(hints->decorations & DecorationMinimise);
    QVERIFY(hints->decorations & DecorationMaximise);
}

void DesktopConventionsTest::viewerKeepsRoomForItsSixButtons() {
    ApplicationWindows windows;
    TForm2& viewer = windows.Form2;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.resize(100, viewer.height()); // as narrow as the window manager would make it
    QCoreApplication::processEvents();
    for (const char* name : {"ToolButton4", "ToolButton1", "ToolButton2", "ToolButton5",
                             "ToolButton3", "ToolButton6"}) {
        auto* button = viewer.findChild<QToolButton*>(name);
        const QRect place(button->mapTo(&viewer, QPoint(0, 0)), button->size());
        QVERIFY2(viewer.rect().contains(place), name);
    }
}

void DesktopConventionsTest::infoOkShowsTheFocusAfterTab() {
    ApplicationWindows windows;
    QVERIFY(activate(windows.Form1));
    QImage before, after;
    bool okHasFocus = false;
    whenModal<TForm3>(
        [&](TForm3& info) {
            auto* ok = info.findChild<QPushButton*>("BitBtn1");
            auto* memo = info.findChild<QWidget*>("Memo1");
            if (!QTest::qWaitFor([&] { return memo->hasFocus(); })) return; // as it opens
            before = ok->grab().toImage();
            QTest::keyClick(memo, Qt::Key_Tab);
            okHasFocus = ok->hasFocus();
            after = ok->grab().toImage();
        },
        "info window");
    windows.Form1.Label1Click();
    QVERIFY(okHasFocus);
    QVERIFY2(before != after, "the focus on OK changes nothing on it");
}

// Each control that the Tab key reaches looks different with the focus than without: the
// main window's options, the info window's text and button, the viewer's text pane.
void DesktopConventionsTest::everyControlShowsItsFocus() {
    ApplicationWindows windows;
    for (QWidget* window :
         std::initializer_list<QWidget*>{&windows.Form1, &windows.Form3, &windows.Form2}) {
        QVERIFY(activate(*window));
        // The focus that the window gives itself on showing comes first, then goes.
        QVERIFY(QTest::qWaitFor(
            [&] { return !window->focusWidget() || window->focusWidget()->hasFocus(); }));
        if (QWidget* focus = window->focusWidget()) focus->clearFocus();
        const QImage unfocused = picture(*window);
        int reached = 0;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisible() ||
                !control->isEnabled())
                continue;
            control->setFocus(Qt::TabFocusReason);
            QVERIFY(control->hasFocus());
            const QString name = window->objectName() + u'.' + control->objectName();
            // A text box shows its focus by its blinking caret: within 600 ms, longer than the
            // caret stays hidden, a picture catches it drawn.
            const bool shown = QTest::qWaitFor([&] { return picture(*window) != unfocused; }, 600);
            QVERIFY2(shown, qPrintable(name + " shows no focus"));
            control->clearFocus();
            ++reached;
        }
        QVERIFY2(reached > 0, qPrintable(window->objectName()));
        window->hide();
    }
}

void DesktopConventionsTest::previewCaptionFollowsTheFocus() {
    ApplicationWindows windows;
    const std::string path = folder.write("caption.bmp", BmpWriter().size(4, 4).bytes());
    windows.Form4.ShowPreview(std::move(*loadFile(path).picture));
    TForm2& viewer = windows.Form2;
    QVERIFY(activate(viewer));
    TForm4& preview = windows.Form4;
    QVERIFY(preview.isVisible());
    const QPalette& colours = preview.palette();
    // A point of the caption bar away from its text.
    const QPoint bar = preview.captionRect().topRight() + QPoint(-2, 2);
    const auto captionColour = [&] { return QColor(picture(preview).pixel(bar)); };

    viewer.findChild<QWidget*>("Memo1")->setFocus(Qt::MouseFocusReason);
    const QColor inactive = captionColour();
    QVERIFY(!preview.hasFocusWithin());
    // The active bar: the palette's highlight, made readable under its text.
    const QColor highlight(readable({colours.color(QPalette::Active, QPalette::HighlightedText),
                                     colours.color(QPalette::Active, QPalette::Highlight)})
                               .ground.rgb());
    QVERIFY(inactive != highlight);

    QTest::mouseClick(&preview, Qt::LeftButton, {}, preview.captionRect().center());
    QVERIFY(preview.hasFocusWithin());
    QCOMPARE(captionColour(), highlight);

    // Another window coming to the front takes the focus from the viewer, and the preview.
    QVERIFY(activate(windows.Form1));
    // Waits for the colour, then compares so that a failure shows the colour seen.
    (void)QTest::qWaitFor([&] { return captionColour() == inactive; });
    QCOMPARE(captionColour(), inactive);
    QVERIFY(activate(viewer));
    (void)QTest::qWaitFor([&] { return captionColour() == highlight; });
    QCOMPARE(captionColour(), highlight);
}

int main(int argc, char** argv) {
    // Run under scripts/private-x: an X server of the test's own, where a window manager may
    // be started.
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    if (display.empty()) {
        std::fprintf(stderr,
                     "desktop conventions test: no X display (run it with scripts/private-x)\n");
        return 1;
    }
    const WindowManager windowManager(display);
    if (!windowManager.running()) {
        std::fprintf(stderr, "desktop conventions test: openbox did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    DesktopConventionsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "desktop_conventions_test.moc"
