#include "char_pane.h"

#include "code_pages.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace octavue {
namespace {

// The DOS screen font ("Terminal") is served by a monospace face that holds every code page
// 437 glyph.
const QString DosScreenFace = QStringLiteral("DejaVu Sans Mono");
// The characters' colour goes with the cells' fixed white: the desktop's text colour, white in
// a dark palette, would vanish on it.
constexpr QColor Ink(0, 0, 0);

} // namespace

CharPane::CharPane(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Caractères"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CharPane::setFontPoints(int points) {
    font_ = QFont(DosScreenFace);
    font_.setStyleHint(QFont::TypeWriter);
    // The character height in device pixels, from the screen's vertical resolution: a screen
    // scaled by 2 has twice the logical resolution in dots per inch.
    cellHeight_ = std::max(1, int(std::lround(points * logicalDpiY() * scale() / 72.0)));
    // A character's white cell is that high, as the DOS screen font's is: the face is sized so
    // that its whole line, descenders included, fits in the cell. Lines 13 pixels apart then
    // overlap only when the cells are taller than 13 pixels.
    int pixels = cellHeight_;
    font_.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font_).height() > cellHeight_) font_.setPixelSize(--pixels);
}

void CharPane::setBrush(Rgb colour) {
    brush_ = QColor(colour.red, colour.green, colour.blue);
}

bool CharPane::makeSurface() {
    if (surface_.isNull() && !size().isEmpty()) {
        surfaceScale_ = devicePixelRatioF();
        surface_ = QImage(onSurface(rect()).size(), QImage::Format_RGB32);
        surface_.fill(Qt::white);
    }
    return !surface_.isNull();
}

QRect CharPane::onSurface(const QRect& area) const {
    const qreal s = scale();
    return QRectF(area.x() * s, area.y() * s, area.width() * s, area.height() * s).toAlignedRect();
}

QRect CharPane::onPane(const QRect& area) const {
    const qreal s = scale();
    return QRectF(area.x() / s, area.y() / s, area.width() / s, area.height() / s).toAlignedRect();
}

void CharPane::fillRect(int left, int top, int right, int bottom) {
    if (!makeSurface()) return;
    const QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));
    QPainter(&surface_).fillRect(onSurface(area), brush_);
    update(area);
}

void CharPane::drawText(int x, int y, std::string_view utf8) {
    drawCells(x, y, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU32String());
}

void CharPane::drawChars(int x, int y, std::string_view bytes) {
    std::u32string characters;
    characters.reserve(bytes.size());
    for (const char byte : bytes) characters += cp437ToUnicode(std::uint8_t(byte));
    drawCells(x, y, characters);
}

void CharPane::drawCells(int x, int y, const std::u32string& characters) {
    if (characters.empty() || !makeSurface()) return;
    const QFontMetrics metrics(font_);
    const int cellWidth = metrics.horizontalAdvance(u'0');
    const QPoint origin = onSurface(QRect(x, y, 0, 0)).topLeft();
    const QRect cells(origin, QSize(cellWidth * int(characters.size()), cellHeight_));

    QPainter painter(&surface_);
    painter.fillRect(cells, brush_); // opaque: the cells first, then the characters
    painter.setFont(font_);
    painter.setPen(Ink);
    int left = origin.x();
    for (const char32_t character : characters) {
        if (character > u' ')
            painter.drawText(left, origin.y() + metrics.ascent(), QString::fromUcs4(&character, 1));
        left += cellWidth;
    }
    update(onPane(cells));
}

void CharPane::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect surfaceArea = onPane(surface_.rect());
    // Device pixel for device pixel: one pane pixel takes scale() surface pixels each way.
    const QRect drawn = event->rect() & surfaceArea;
    if (!drawn.isEmpty()) painter.drawImage(drawn, surface_, onSurface(drawn));
    // Beyond the surface the pane shows its panel's colour.
    for (const QRect& rest : QRegion(event->rect()) - QRegion(surfaceArea))
        painter.fillRect(rest, palette().window());
}

} // namespace octavue
