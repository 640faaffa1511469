#pragma once

#include <QColor>
#include <QPalette>
#include <vector>

class QStyle;
class QStyleOption;
class QToolButton;
class QWidget;

namespace octavue {

// The faces a caption is written on in the button colours of the palette.
enum class Face { PushButton, ToolButton, HeaderSection };

// The colours `style` paints `face` in for `option`, without its picture and caption: the
// palette's button colour, or that colour lightened, shaded or as a gradient, as the style has
// it.
std::vector<QColor> faceColours(const QStyle& style, const QStyleOption& option, Face face);
std::vector<QColor> faceColours(const QToolButton& button);

// `text` moved just as far as it takes to stand out by 4.5:1 from every colour of `grounds`; a
// colour that already does stays as it is.
QColor readableOn(QColor text, const std::vector<QColor>& grounds);

// Gives `widget` its palette's own `textRole` colour, readable on `grounds` (readableOn).
void keepTextReadable(QWidget& widget, QPalette::ColorRole textRole,
                      const std::vector<QColor>& grounds);

// Gives `view` its palette's own selection colours, the ground made darker or lighter just as
// far as it takes for the selected text to stand out by 4.5:1.
void keepSelectionReadable(QWidget& view);

} // namespace octavue
