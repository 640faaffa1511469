// The character pane: DOS glyphs for every byte, fixed cells, opaque drawing, font size from
// the screen's resolution, and a surface that never grows.

#include "char_pane.h"

#include <QTest>

using namespace octavue;

namespace {

// A pane of its own, drawn on at `points`, with the brush white as the viewer sets it.
struct Pane {
    explicit Pane(int points, QSize size = {222, 478}) {
        pane.resize(size);
        pane.setFontPoints(points);
        pane.setBrush({255, 255, 255});
        pane.fillRect(0, 0, pane.width(), pane.height());
    }
    CharPane pane;
};

bool isBlank(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

} // namespace

class CharPaneTest : public QObject {
    Q_OBJECT

  private slots:
    void characterHeightFollowsTheScreenResolution_data();
    void characterHeightFollowsTheScreenResolution();
    void bytesShowTheirDosGlyphs_data();
    void bytesShowTheirDosGlyphs();
    void laterPagesKeepEveryLineWhole();
    void everyCharacterKeepsItsOwnCell();
    void textsAreDrawnOpaque();
    void surfaceIsMadeAtTheFirstDrawingAndNeverGrows();
};

void CharPaneTest::characterHeightFollowsTheScreenResolution_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("first page") << 11 << 15;
    QTest::newRow("later pages") << 10 << 13;
}

void CharPaneTest::characterHeightFollowsTheScreenResolution() {
    QFETCH(int, points);
    QFETCH(int, pixels);
    Pane pane(points);
    if (pane.pane.logicalDpiY() * pane.pane.scale() != 96) QSKIP("the display is not at 96 DPI");
    QCOMPARE(pane.pane.cellHeight(), pixels);
    QVERIFY(QFontMetrics(pane.pane.charFont()).height() <= pixels);
    QCOMPARE(QFontInfo(pane.pane.charFont()).family(), "DejaVu Sans Mono");
}

void CharPaneTest::laterPagesKeepEveryLineWhole() {
    // At 10 points the cells are exactly the 13-pixel line spacing: the next line's white
    // cells leave the underscores and descenders of the line above alone.
    Pane alone(10), followed(10);
    if (alone.pane.scale() != 1) QSKIP("the display is scaled");
    alone.pane.drawChars(0, 0, "_g_y_p");
    followed.pane.drawChars(0, 0, "_g_y_p");
    followed.pane.drawChars(0, 13, "            ");
    const QRect twoLines(0, 0, 80, 26);
    QCOMPARE(followed.pane.surface().copy(twoLines), alone.pane.surface().copy(twoLines));
    QVERIFY(!isBlank(alone.pane.surface(), QRect(0, 8, 80, 5))); // the underscores are inked
}

void CharPaneTest::bytesShowTheirDosGlyphs_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("glyph");
    QTest::newRow("01 smiling face") << 0x01 << "☺";
    QTest::newRow("03 heart") << 0x03 << "♥";
    QTest::newRow("0D note") << 0x0D << "♪";
    QTest::newRow("41 A") << 0x41 << "A";
    QTest::newRow("82 e acute") << 0x82 << "é";
    QTest::newRow("AB one half") << 0xAB << "½";
    QTest::newRow("B0 light shade") << 0xB0 << "░";
    QTest::newRow("B1 medium shade") << 0xB1 << "▒";
    QTest::newRow("B2 dark shade") << 0xB2 << "▓";
    QTest::newRow("C9 double corner") << 0xC9 << "╔";
    QTest::newRow("DB full block") << 0xDB << "█";
}

void CharPaneTest::bytesShowTheirDosGlyphs() {
    QFETCH(int, byte);
    QFETCH(QString, glyph);
    Pane asByte(11), asText(11);
    asByte.pane.drawChars(0, 0, std::string(1, char(byte)));
    asText.pane.drawText(0, 0, glyph.toStdString());
    QVERIFY(!isBlank(asByte.pane.surface(), QRect(0, 0, 20, 20)));
    QCOMPARE(asByte.pane.surface(), asText.pane.surface());
}

void CharPaneTest::everyCharacterKeepsItsOwnCell() {
    // Full blocks and blanks, as a character text gives them: each block fills its own cell,
    // so a row through the middle of the line is black exactly where the blocks are.
    Pane pane(10);
    pane.pane.drawChars(0, 39, "\xDB \xDB \xDB\xDB");
    const int cell = QFontMetrics(pane.pane.charFont()).horizontalAdvance(u'0');
    const QImage& surface = pane.pane.surface();
    const int row = 39 + QFontMetrics(pane.pane.charFont()).ascent() / 2;
    const QString expected = "X X XX";
    for (int column = 0; column < expected.size(); ++column) {
        const bool block = expected[column] == u'X';
        for (int x = column * cell + 1; x < (column + 1) * cell - 1; ++x)
            QVERIFY2((qGray(surface.pixel(x, row)) < 128) == block,
                     qPrintable(QString("column %1, x %2").arg(column).arg(x)));
    }
    QVERIFY(isBlank(surface, QRect(6 * cell, 39, 40, 10)));
}

void CharPaneTest::textsAreDrawnOpaque() {
    Pane pane(10);
    pane.pane.drawChars(0, 0, "\xDB\xDB\xDB");
    pane.pane.drawChars(0, 0, "      "); // blanks: white cells over the blocks
    const QFontMetrics metrics(pane.pane.charFont());
    QVERIFY(isBlank(pane.pane.surface(),
                    QRect(0, 0, 6 * metrics.horizontalAdvance(u'0'), metrics.height())));
}

void CharPaneTest::surfaceIsMadeAtTheFirstDrawingAndNeverGrows() {
    CharPane pane;
    pane.resize(100, 50);
    QVERIFY(pane.surface().isNull());
    pane.setFontPoints(10);
    pane.setBrush({255, 255, 255});
    pane.fillRect(0, 0, pane.width(), pane.height());
    QCOMPARE(pane.surface().size(), QSize(100, 50));

    pane.resize(300, 300);
    pane.fillRect(0, 0, pane.width(), pane.height());
    pane.drawChars(0, 260, "AB"); // beyond the surface: nothing to draw on, nothing breaks
    QCOMPARE(pane.surface().size(), QSize(100, 50));
}

QTEST_MAIN(CharPaneTest)
#include "char_pane_test.moc"
