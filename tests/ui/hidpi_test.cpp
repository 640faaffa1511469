// The character pane and the viewer on a screen of 96 or 192 DPI (OCTAVUE_TEST_DPI, 96 when
// unset), on an X server set up as a desktop does for that resolution (the test runs under
// scripts/private-x --dpi N): the glyphs' height follows the resolution, the columns line up,
// the pane is drawn sharp in device pixels, and the viewer's six buttons stay visible and
// clickable.

#include "application_windows.h"
#include "char_pane.h"
#include "counting_bytes.h"
#include "page_display.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QScreen>
#include <QToolButton>
#include <cstdio>

using namespace octavue;
using namespace octavue::testing;

namespace {

// The characters' height in device pixels: round(points × DPI / 72).
struct Height {
    int dpi, points, pixels;
};
constexpr Height Heights[] = {{96, 11, 15}, {96, 10, 13}, {192, 11, 29}, {192, 10, 27}};

int pixelsAt(int dpi, int points) {
    for (const Height& height : Heights)
        if (height.dpi == dpi && height.points == points) return height.pixels;
    return 0;
}

bool inked(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The device-pixel rows that hold ink in `area` of `image`.
int inkHeight(const QImage& image, QRect area) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (inked(image.pixel(x, y))) {
                if (top < 0) top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// A pane of the viewer's size, prepared as a page render does it.
struct Pane {
    explicit Pane(int points) {
        pane.resize(222, 478);
        pane.setFontPoints(points);
        pane.setBrush({255, 255, 255});
        pane.fillRect(0, 0, pane.width(), pane.height());
    }
    CharPane pane;
};

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

  public:
    explicit HiDpiTest(int dpi) : dpi_(dpi) {}

  private slots:
    void theScreenHasTheResolutionAskedFor();
    void characterHeightFollowsTheResolution_data();
    void characterHeightFollowsTheResolution();
    void columnsLineUpFromRowToRow();
    void paneIsDrawnInDevicePixels();
    void viewerKeepsItsSixButtonsAndItsCharacterHeights();

  private:
    const int dpi_;
    TempDir folder;
};

void HiDpiTest::theScreenHasTheResolutionAskedFor() {
    const QScreen& screen = *QGuiApplication::primaryScreen();
    // Qt scales the windows by the resolution over 96 DPI and keeps 96 logical DPI.
    QCOMPARE(screen.logicalDotsPerInchY(), 96.0);
    QCOMPARE(screen.devicePixelRatio(), dpi_ / 96.0);
}

void HiDpiTest::characterHeightFollowsTheResolution_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    for (const Height& height : Heights)
        if (height.dpi == dpi_)
            QTest::addRow("%d DPI, %d pt", height.dpi, height.points)
                << height.points << height.pixels;
}

void HiDpiTest::characterHeightFollowsTheResolution() {
    QFETCH(int, points);
    QFETCH(int, pixels);
    Pane pane(points);
    QCOMPARE(pane.pane.cellHeight(), pixels);
    QCOMPARE(QFontInfo(pane.pane.charFont()).family(), "DejaVu Sans Mono");

    // What is drawn on the surface has that size: a full block spans the font's line height
    // and a capital the font's capital height, to a pixel.
    pane.pane.drawChars(0, 0, "\xDB");
    pane.pane.drawChars(0, 100, "H");
    const QImage& surface = pane.pane.surface();
    const QFontMetrics metrics(pane.pane.charFont());
    const int block = inkHeight(surface, QRect(0, 0, 40, 60));
    const int capital = inkHeight(surface, QRect(0, qRound(100 * pane.pane.scale()), 40, 60));
    QVERIFY2(qAbs(block - metrics.height()) <= 1, qPrintable(QString::number(block)));
    // The whole glyph fits its cell, and the face is as large as that allows.
    QVERIFY2(block <= pixels && block >= pixels - 3, qPrintable(QString::number(block)));
    QVERIFY2(qAbs(capital - metrics.capHeight()) <= 1, qPrintable(QString::number(capital)));
}

void HiDpiTest::columnsLineUpFromRowToRow() {
    // Rows of blocks at different columns, drawn at the viewer's line spacing, with texts
    // between them: every row's column c covers the same device pixels.
    Pane pane(LaterPagePoints);
    const QStringList rows = {"X XX X  X", "  X XX X ", "XXXXXXXXX", " X X X X X"};
    for (int row = 0; row < rows.size(); ++row) {
        std::string bytes = rows[row].toStdString();
        for (char& byte : bytes) byte = byte == 'X' ? '\xDB' : ' ';
        pane.pane.drawChars(0, 2 * row * LineSpacing, bytes);
        pane.pane.drawText(0, (2 * row + 1) * LineSpacing, "Affichage des octets 0 à 512");
    }
    const QImage& surface = pane.pane.surface();
    const QFontMetrics metrics(pane.pane.charFont());
    const int cell = metrics.horizontalAdvance(u'0');
    for (int row = 0; row < rows.size(); ++row) {
        const int y = qRound(2 * row * LineSpacing * pane.pane.scale()) + metrics.ascent() / 2;
        for (int x = 0; x < rows[row].size() * cell; ++x) {
            const int column = x / cell;
            if (x % cell == 0 || x % cell == cell - 1) continue; // the glyph's own edges
            QVERIFY2(inked(surface.pixel(x, y)) == (rows[row][column] == u'X'),
                     qPrintable(QString("row %1, column %2, x %3").arg(row).arg(column).arg(x)));
        }
    }
}

void HiDpiTest::paneIsDrawnInDevicePixels() {
    Pane pane(LaterPagePoints);
    pane.pane.drawText(0, 0, "Affichage des octets");
    pane.pane.drawChars(0, LineSpacing, "\x01\x03\xB0\xB1\xB2\xC9\xDB");
    pane.pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane.pane));

    const qreal scale = pane.pane.devicePixelRatioF();
    QCOMPARE(scale, dpi_ / 96.0);
    QCOMPARE(pane.pane.surface().size(), pane.pane.size() * scale);
    // Shown pixel for pixel: nothing enlarged after drawing.
    QImage shown = pane.pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    QCOMPARE(shown, pane.pane.surface());
}

void HiDpiTest::viewerKeepsItsSixButtonsAndItsCharacterHeights() {
    ApplicationWindows windows;
    struct Seen {
        QString name;
        bool visible = false, onTop = false, textFits = false;
        QSize size;
        QRect inViewer;
    };
    std::vector<Seen> seen;
    QRect viewerRect;
    int firstPage = 0, laterPage = 0;
    bool previousAfterClick = false;
    chooseInOpenDialog(QString::fromStdString(folder.write("file.bin", countingBytes(2000))));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            viewerRect = viewer.rect();
            auto& pane = *viewer.findChild<CharPane*>("Image1");
            firstPage = pane.cellHeight();
            for (const char* name : {"ToolButton4", "ToolButton1", "ToolButton2", "ToolButton5",
                                     "ToolButton3", "ToolButton6"}) {
                auto* button = viewer.findChild<QToolButton*>(name);
                const QPoint centre = button->mapTo(&viewer, button->rect().center());
                const int caption = QFontMetrics(button->font()).horizontalAdvance(button->text());
                seen.push_back({name, button->isVisible(), viewer.childAt(centre) == button,
                                button->iconSize().width() + caption < button->width(),
                                button->size(),
                                QRect(button->mapTo(&viewer, QPoint(0, 0)), button->size())});
            }
            auto* next = viewer.findChild<QToolButton*>("ToolButton2");
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
            previousAfterClick = viewer.findChild<QToolButton*>("ToolButton1")->isEnabled();
            laterPage = pane.cellHeight();
            auto* close = viewer.findChild<QToolButton*>("ToolButton3");
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        },
        "viewer");
    windows.Form1.Nouveaufichier1Click();

    QCOMPARE(int(seen.size()), 6);
    for (const Seen& button : seen) {
        QVERIFY2(button.visible, qPrintable(button.name));
        QVERIFY2(button.onTop, qPrintable(button.name));
        QVERIFY2(button.textFits, qPrintable(button.name));
        QCOMPARE(button.size, QSize(93, 28));
        QVERIFY2(viewerRect.contains(button.inViewer), qPrintable(button.name));
    }
    QVERIFY(previousAfterClick); // "Suivants" was clicked through
    QCOMPARE(firstPage, pixelsAt(dpi_, FirstPagePoints));
    QCOMPARE(laterPage, pixelsAt(dpi_, LaterPagePoints));
    QVERIFY(!windows.Form2.isVisible()); // "Fermer" was clicked through
}

int main(int argc, char** argv) {
    const int dpi = qEnvironmentVariableIsSet("OCTAVUE_TEST_DPI")
                        ? qEnvironmentVariableIntValue("OCTAVUE_TEST_DPI")
                        : 96;
    if (pixelsAt(dpi, FirstPagePoints) == 0) {
        std::fprintf(stderr, "hidpi test: no heights known at %d DPI\n", dpi);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Only the screen's own resolution decides the scale.
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
          "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        qunsetenv(name);
    QApplication app(argc, argv);
    HiDpiTest test(dpi);
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
