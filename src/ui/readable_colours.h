#pragma once

#include <QColor>

namespace octavue {

// A text colour and the colour behind it.
struct TextColours {
    QColor text, ground;
};

// The contrast between two colours as WCAG 2 measures it, from 1 (none) to 21.
double contrastRatio(QColor a, QColor b);

// `colours` changed as little as it takes for the text to stand out by `least`: the text moves
// away from the ground (towards white or black) first, then the ground away from the text.
TextColours readable(TextColours colours, double least = 4.5);

} // namespace octavue
