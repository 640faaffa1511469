/*
 * Finds the colours a style really paints behind a caption and adjusts palettes until text stands
 * out from them. faceColours() draws the empty face into an image and collects its distinct
 * colours; callers can pass these as the grounds to readableOn() or keepTextReadable(), which
 * judge the text by the ground nearest to it in contrast. keepSelectionReadable() needs no
 * drawing, since the palette holds both of its colours.
 */
#include "drawn_colours.h"

#include "readable_colours.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <algorithm>
#include <set>

namespace octavue {
namespace {

// Inside the frame a style draws around a button.
constexpr int FrameInset = 3;
// Above the 4.5:1 asked of text: the thin strokes of a small font, smoothed, never reach the
// full colour.
constexpr double TextContrast = 5.5;

// The one of `grounds` that `colour` stands out least from.
QColor closest(QColor colour, const std::vector<QColor>& grounds) {
    // `grounds` must not be empty, since the result is dereferenced; faceColours() returns at
    // least one colour.
    return *std::min_element(grounds.begin(), grounds.end(), [&](QColor a, QColor b) {
        return contrastRatio(colour, a) < contrastRatio(colour, b);
    });
}

// `face` drawn by `style` for `option`, at the top left of `painter`.
void drawFace(const QStyle& style, const QStyleOption& option, Face face, QPainter& painter) {
    // The option's rectangle may lie anywhere in its widget; only its size matters on the image.
    const QRect rect(QPoint(), option.rect.size());
    if (face == Face::HeaderSection) {
        QStyleOptionHeader section;
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(&option))
            section = *header;
        // Set again after the copy, so that an option of another kind still passes on its state
        // and palette.
        section.state = option.state;
        section.palette = option.palette;
        section.rect = rect;
        section.text.clear();
        section.icon = {};
        return style.drawControl(QStyle::CE_HeaderSection, &section, &painter);
    }
    QStyleOption panel = option;
    panel.rect = rect;
    style.drawPrimitive(face == Face::ToolButton ? QStyle::PE_PanelButtonTool
                                                 : QStyle::PE_PanelButtonCommand,
                        &panel, &painter);
}

} // namespace

std::vector<QColor> faceColours(const QStyle& style, const QStyleOption& option, Face face) {
    const QRect rect(QPoint(), option.rect.size());
    QImage image(rect.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Where the style paints nothing, the button colour is
    // what gets collected.
    image.fill(option.palette.color(QPalette::Button));
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        drawFace(style, option, face, painter);
    }
    std::set<QRgb> colours;
    // A face of 20 by 10 leaves 14 by 4 pixels to read; one 6 pixels or less in either direction
    // leaves none, and the palette's button colour is returned instead.
    const QRect inside = rect.adjusted(FrameInset, FrameInset, -FrameInset, -FrameInset);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) colours.insert(image.pixel(x, y));
    if (colours.empty()) return {option.palette.color(QPalette::Button)};
    return {colours.begin(), colours.end()};
}

std::vector<QColor> faceColours(const QToolButton& button) {
    QStyleOption option;
    option.initFrom(&button);
    option.state |= button.autoRaise() ? QStyle::State_AutoRaise : QStyle::State_Raised;
    return faceColours(*button.style(), option, Face::ToolButton);
}

QColor readableOn(QColor text, const std::vector<QColor>& grounds) {
    // Only the text colour is taken from the result, as the ground is already painted by the
    // style.
    return readable({text, closest(text, grounds)}, TextContrast).text;
}

void keepTextReadable(QWidget& widget, QPalette::ColorRole textRole,
                      const std::vector<QColor>& grounds) {
    // From the colour the desktop gives, not from one set here before.
    widget.setPalette(QPalette());
    const QColor own = widget.palette().color(QPalette::Active, textRole);
    const QColor text = readableOn(own, grounds);
    // The widget then keeps no colour of its own and goes on following the inherited palette.
    if (text == own) return;
    QPalette palette = widget.palette();
    // The text was judged by its active colour, and the result serves both groups; the disabled
    // colour is left alone.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, textRole, text);
    widget.setPalette(palette);
}

void keepSelectionReadable(QWidget& view) {
    view.setPalette(QPalette());
    QPalette palette = view.palette();
    bool changed = false;
    // Here each group is judged by its own pair, since an inactive selection may have other
    // colours than an active one.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const TextColours own{palette.color(group, QPalette::HighlightedText),
                              palette.color(group, QPalette::Highlight)};
        const TextColours colours = readable(own, TextContrast);
        if (colours.text == own.text && colours.ground == own.ground) continue;
        palette.setColor(group, QPalette::HighlightedText, colours.text);
        palette.setColor(group, QPalette::Highlight, colours.ground);
        changed = true;
    }
    if (changed) view.setPalette(palette);
}

} // namespace octavue
