#include "readable_colours.h"

#include <algorithm>
#include <cmath>

namespace octavue {
namespace {

double luminance(QColor colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// In the 8 bits a channel is drawn with, so that the contrast weighed is the one drawn.
QColor mixed(QColor from, QColor to, double share) {
    const auto channel = [&](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// `moving` taken towards white or black, away from `fixed`, by as small a step as reaches
// `least`; as far as it goes when no step does.
QColor awayFrom(QColor moving, QColor fixed, double least) {
    const QColor end =
        luminance(moving) >= luminance(fixed) ? QColor(Qt::white) : QColor(Qt::black);
    constexpr int Steps = 32;
    QColor colour = moving;
    for (int step = 1; step <= Steps && contrastRatio(colour, fixed) < least; ++step)
        colour = mixed(moving, end, double(step) / Steps);
    return colour;
}

} // namespace

double contrastRatio(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextColours readable(TextColours colours, double least) {
    colours.text = awayFrom(colours.text, colours.ground, least);
    colours.ground = awayFrom(colours.ground, colours.text, least);
    return colours;
}

} // namespace octavue
