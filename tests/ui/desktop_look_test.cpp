// The windows on the desktops users set up for themselves: a dark palette and a larger font,
// set before the windows are made or while they show; and, run once for each, under the themes
// desktops hand to Qt programs (OCTAVUE_TEST_THEME names whether the theme is light or dark):
// GNOME's through Qt's GTK 3 plug-in, and qt6ct's colour schemes. Read from the pixels drawn:
// every text stands out from what lies behind it by at least 4.5:1 (WCAG's AA level), every
// picture by 3:1, a text on a background the layout fixes keeps a colour fixed with it, and no
// option is cut.

#include "application_setup.h"
#include "application_windows.h"
#include "char_pane.h"
#include "child_window.h"
#include "detail_view.h"
#include "file_dialog.h"
#include "temp_dir.h"
#include "test_data.h"
#include "window_driver.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <cmath>
#include <map>
#include <memory>

using namespace octavue;
using namespace octavue::testing;

namespace {

double luminance(QColor colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a text drawn in `area` of `image` looks like: the background is the area's most common
// colour, the ink its pixel that stands out most from it (smoothing only lowers that).
struct Ink {
    QColor ground, ink;
    double ratio() const { return contrast(ground, ink); }
};

Ink inkIn(const QImage& image, QRect area) {
    area &= image.rect();
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000];
    if (counts.empty()) return {};
    const QColor ground =
        QColor::fromRgb(std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                            return a.second < b.second;
                        })->first);
    QColor ink = ground;
    for (const auto& [pixel, count] : counts)
        if (contrast(ground, QColor::fromRgb(pixel)) > contrast(ground, ink))
            ink = QColor::fromRgb(pixel);
    return {ground, ink};
}

// As `widget` shows `area` of itself (all of it by default) in its window.
Ink inkOf(QWidget& widget, QRect area = {}) {
    QWidget& window = *widget.window();
    const QImage image = window.grab().toImage();
    const qreal scale = image.devicePixelRatio();
    if (area.isNull()) area = widget.rect();
    area.translate(widget.mapTo(&window, QPoint()));
    return inkIn(image, QRectF(area.x() * scale, area.y() * scale, area.width() * scale,
                               area.height() * scale)
                            .toAlignedRect());
}

// Where a radio button draws its text, and a group box its title.
QRect textArea(QRadioButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
}

QRect titleArea(QGroupBox& box) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = box.alignment();
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                       &box);
}

// Whether `button`'s text is drawn whole: made much wider, it draws nothing past its width.
bool wholeText(QRadioButton& button) {
    const QSize size = button.size();
    const Ink narrow = inkOf(button, textArea(button));
    button.resize(size.width() * 3, size.height());
    const QImage wide = button.grab().toImage();
    button.resize(size);
    const int scale = int(wide.devicePixelRatio());
    for (int y = 0; y < wide.height(); ++y)
        for (int x = size.width() * scale; x < wide.width(); ++x)
            if (contrast(QColor::fromRgb(wide.pixel(x, y)), narrow.ground) > 1.5) return false;
    return true;
}

QPalette darkPalette() {
    // As a dark colour scheme sets it: light text on dark grounds.
    const QColor window(0x35, 0x35, 0x35), base(0x23, 0x23, 0x23), text(0xee, 0xee, 0xee);
    QPalette palette(text, window, window.lighter(150), window.darker(150), window.darker(120),
                     text, Qt::white, base, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return palette;
}

// The desktop's font, as a desktop's theme hands it out: to the whole program, and to each
// kind of control by itself.
void setDesktopFont(const QFont& font) {
    QApplication::setFont(font);
    for (const char* kind : {"QRadioButton", "QGroupBox", "QLabel", "QPushButton", "QToolButton",
                             "QMenuBar", "QTextEdit", "QPlainTextEdit", "QAbstractItemView"})
        QApplication::setFont(font, kind);
}

constexpr double LeastContrast = 4.5;
constexpr double LeastPictureContrast = 3.0;

// The desktop theme the test runs under ("light" or "dark"), or none.
QString themeUnderTest() {
    return qEnvironmentVariable("OCTAVUE_TEST_THEME");
}

// Whether the theme's plug-in is loaded: a theme that is not installed fails the test.
bool platformThemeLoaded(const QString& plugin) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) &&
           maps.readAll().contains(QStringLiteral("%1.so\n").arg(plugin).toUtf8());
}

// `area` of `text`, right of the icon it draws first.
QRect pastIcon(QRect area, QSize iconSize) {
    return area.adjusted(iconSize.width() + 4, 0, 0, 0);
}

} // namespace

class DesktopLookTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void everyTextReadableAndWhole_data();
    void everyTextReadableAndWhole();

  private:
    void checkMainWindow(TForm1& window);
    void checkViewer(TForm2& viewer, TForm4& preview);
    void checkInfo(TForm3& info);
    void checkOpenDialog(FileDialog& dialog);

    std::unique_ptr<ApplicationSetup> setup_; // the program's own style, as at start-up
    QPalette lightPalette_;
    QFont desktopFont_;
    TempDir dir_;
};

void DesktopLookTest::initTestCase() {
    setup_ = std::make_unique<ApplicationSetup>();
    lightPalette_ = QApplication::palette();
    desktopFont_ = QApplication::font();
    const QString theme = themeUnderTest();
    if (theme.isEmpty()) return;
    const QString plugin = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    QVERIFY2(platformThemeLoaded(plugin), qPrintable(plugin + " is not loaded"));
    const double window = luminance(QApplication::palette().color(QPalette::Window));
    QVERIFY2(theme == QStringLiteral("dark") ? window < 0.2 : window > 0.5,
             qPrintable(QStringLiteral("the desktop's palette is not %1").arg(theme)));
}

void DesktopLookTest::cleanup() {
    QApplication::setPalette(lightPalette_);
    setDesktopFont(desktopFont_);
}

void DesktopLookTest::everyTextReadableAndWhole_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("whileShowing"); // the desktop changes once the windows are made
    if (const QString theme = themeUnderTest(); !theme.isEmpty()) {
        // The desktop's own palette, as its theme hands it out.
        QTest::newRow(qPrintable(theme)) << false << 0 << false;
        QTest::newRow(qPrintable(theme + ", 14 pt")) << false << 14 << false;
        return;
    }
    QTest::newRow("light") << false << 0 << false;
    QTest::newRow("dark") << true << 0 << false;
    QTest::newRow("dark, 11 pt") << true << 11 << false;
    QTest::newRow("dark, 14 pt") << true << 14 << false;
    QTest::newRow("light, 14 pt") << false << 14 << false;
    QTest::newRow("dark, 11 pt, while showing") << true << 11 << true;
}

void DesktopLookTest::everyTextReadableAndWhole() {
    QFETCH(bool, dark);
    QFETCH(int, points);
    QFETCH(bool, whileShowing);
    const auto setDesktop = [&] {
        if (dark) QApplication::setPalette(darkPalette());
        if (points > 0) {
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPointSize(points);
            setDesktopFont(font);
        }
    };
    if (!whileShowing) setDesktop();
    ApplicationWindows windows;
    windows.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
    if (whileShowing) setDesktop();
    checkMainWindow(windows.Form1);
    if (QTest::currentTestFailed()) return;

    // A bitmap, so that the viewer shows its preview too; its name in the panes' first line.
    const std::string path = dir_.write("Photo.bmp", readDataFile("bmpsuite/g/rgb24.bmp"));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            QVERIFY(QTest::qWaitForWindowExposed(&viewer));
            checkViewer(viewer, windows.Form4);
            viewer.reject();
        },
        "viewer");
    windows.Form1.openPath(path);
    if (QTest::currentTestFailed()) return;

    whenModal<TForm3>(
        [&](TForm3& info) {
            QVERIFY(QTest::qWaitForWindowExposed(&info));
            checkInfo(info);
            info.reject();
        },
        "info window");
    windows.Form1.Label1Click();
    if (QTest::currentTestFailed()) return;

    // The open dialog, in the folder of the file opened last.
    whenModal<FileDialog>(
        [&](FileDialog& dialog) {
            checkOpenDialog(dialog);
            dialog.reject();
        },
        "open dialog");
    windows.Form1.Nouveaufichier1Click();
}

void DesktopLookTest::checkMainWindow(TForm1& window) {
    for (auto* box : window.findChildren<QGroupBox*>()) {
        const Ink title = inkOf(*box, titleArea(*box));
        QVERIFY2(title.ratio() >= LeastContrast,
                 qPrintable(box->title() + QStringLiteral(": contrast %1").arg(title.ratio())));
        // The layout's font, whatever the desktop's: the title fits its box.
        QCOMPARE(box->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(box->font().pointSize(), 8);
        QVERIFY2(titleArea(*box).right() < box->width(), qPrintable(box->title()));
    }
    const auto buttons = window.findChildren<QRadioButton*>();
    QCOMPARE(buttons.size(), 4);
    for (auto* button : buttons) {
        const Ink text = inkOf(*button, textArea(*button));
        QVERIFY2(text.ratio() >= LeastContrast,
                 qPrintable(button->text() + QStringLiteral(": contrast %1").arg(text.ratio())));
        // The text stays dark on the window's fixed cyan (a shade darker inside a group).
        QVERIFY2(contrast(text.ground, QColor(0xBB, 0xFF, 0xEE)) < 1.1, qPrintable(button->text()));
        QVERIFY2(luminance(text.ink) < 0.05, qPrintable(button->text()));
        QVERIFY2(wholeText(*button), qPrintable(button->text() + " is cut"));
        QCOMPARE(button->font().family(), QStringLiteral("DejaVu Sans"));
    }
    auto* info = window.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(inkOf(*info).ratio() >= LeastContrast);
    QVERIFY(inkOf(*window.menuBar()).ratio() >= LeastContrast);
}

void DesktopLookTest::checkViewer(TForm2& viewer, TForm4& preview) {
    // The character pane: black characters on its white cells, on every line drawn.
    auto* pane = viewer.findChild<CharPane*>(QStringLiteral("Image1"));
    const QImage& surface = pane->surface();
    const qreal scale = pane->scale();
    for (const int line : {0, 1, 3, 10}) {
        const QRect row = QRectF(0, 13 * line * scale, surface.width(), 13 * scale).toRect();
        const Ink chars = inkIn(surface, row);
        QCOMPARE(chars.ground, QColor(Qt::white));
        QVERIFY2(luminance(chars.ink) < 0.05, qPrintable(QStringLiteral("line %1").arg(line)));
    }
    auto* text = viewer.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(inkOf(*text->viewport()).ratio() >= LeastContrast);
    for (auto* button :
         viewer.findChild<QWidget*>(QStringLiteral("ToolBar1"))->findChildren<QToolButton*>()) {
        if (!button->isEnabled()) continue; // a disabled control's text is exempt
        // The caption, right of the image.
        const QRect caption = button->rect().adjusted(button->iconSize().width() + 6, 0, 0, 0);
        QVERIFY2(inkOf(*button, caption).ratio() >= LeastContrast, qPrintable(button->text()));
        // The picture, left of the caption, against what lies right behind it.
        const QRect picture(0, 0, button->iconSize().width() + 6, button->height());
        const Ink ink = inkOf(*button, picture);
        QVERIFY2(ink.ratio() >= LeastPictureContrast,
                 qPrintable(button->text() + QStringLiteral(": picture %1").arg(ink.ratio())));
    }
    QVERIFY(preview.isVisible());
    for (auto* label : preview.findChildren<QLabel*>()) {
        const Ink ink = inkOf(*label);
        QVERIFY2(ink.ratio() >= LeastContrast,
                 qPrintable(label->text() + QStringLiteral(": contrast %1").arg(ink.ratio())));
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    for (auto* button : preview.findChildren<QToolButton*>())
        if (button->isEnabled())
            QVERIFY2(inkOf(*button).ratio() >= LeastContrast, qPrintable(button->text()));
    // Its caption bar, as the focus leaves it (inactive) and once a click gives it the focus.
    for (const bool active : {false, true}) {
        if (active) {
            QTest::mouseClick(&preview, Qt::LeftButton, {}, preview.captionRect().center());
            QVERIFY(QTest::qWaitFor([&] { return preview.hasFocusWithin(); }));
        }
        const Ink caption = inkOf(preview, preview.captionRect());
        QVERIFY2(caption.ratio() >= LeastContrast,
                 qPrintable(QStringLiteral("Aperçu: contrast %1").arg(caption.ratio())));
    }
}

void DesktopLookTest::checkInfo(TForm3& info) {
    // Black on teal, both fixed by the layout.
    auto* memo = info.findChild<QTextEdit*>(QStringLiteral("Memo1"));
    // Above the OK button, which lies over the memo's lower right.
    const Ink credits = inkOf(*memo->viewport(), QRect(0, 0, memo->viewport()->width(), 30));
    QCOMPARE(credits.ground, QColor(0, 128, 128));
    QVERIFY(luminance(credits.ink) < 0.01);
    QCOMPARE(memo->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(memo->font().pointSize(), 8);
    auto* ok = info.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    // Its caption, right of the check mark and inside its frame.
    QVERIFY(inkOf(*ok, ok->rect().adjusted(ok->iconSize().width() + 4, 3, -3, -3)).ratio() >=
            LeastContrast);
    QCOMPARE(ok->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(ok->font().pointSize(), 8);
}

void DesktopLookTest::checkOpenDialog(FileDialog& dialog) {
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto readable = [](const Ink& ink, const QString& what) {
        QVERIFY2(ink.ratio() >= LeastContrast,
                 qPrintable(what + QStringLiteral(": contrast %1").arg(ink.ratio())));
    };
    auto* list = &dialog.details();
    QVERIFY(QTest::qWaitFor([&] { return list->model()->rowCount() > 0; }));
    const QModelIndex name = list->model()->index(0, 0);
    readable(inkOf(*list->viewport(), pastIcon(list->visualRect(name), list->iconSize())),
             name.data().toString());
    QHeaderView& header = *list->header();
    for (int column = 0; column < header.count(); ++column) {
        const QRect section(header.sectionViewportPosition(column), 0, header.sectionSize(column),
                            header.height());
        readable(inkOf(*header.viewport(), section), QStringLiteral("column %1").arg(column));
    }
    auto* places = &dialog.places();
    QVERIFY(QTest::qWaitFor([&] { return places->count() > 0; }));
    readable(inkOf(*places->viewport(),
                   pastIcon(places->visualItemRect(places->item(0)), places->iconSize())),
             places->item(0)->text());
    auto* typed = &dialog.nameBox();
    typed->setText(QStringLiteral("Photo.bmp"));
    readable(inkOf(*typed), QStringLiteral("the name box"));
    for (auto* label : dialog.findChildren<QLabel*>())
        if (label->isVisible()) readable(inkOf(*label), label->text());
    for (auto* button : dialog.findChildren<QPushButton*>())
        if (button->isVisible() && button->isEnabled())
            readable(
                inkOf(*button, pastIcon(button->rect().adjusted(3, 3, -3, -3), button->iconSize())),
                button->text());
}

QTEST_MAIN(DesktopLookTest)
#include "desktop_look_test.moc"
