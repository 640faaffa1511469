#pragma once

#include <QTextEdit>

namespace octavue {

// The error box's message: plain text that wraps at its blanks, and inside a word where a word
// is wider than a line (a long path), so that no line runs past the box's edge. When even
// the width of the screen leaves it taller than its room, it scrolls.
class ErrorBoxText : public QTextEdit {
    Q_OBJECT

  public:
    ErrorBoxText(const QString& text, const QFont& font, QWidget* parent);

    // Takes the width a message box gives its text, `usualWidth`, or less for a short one; a
    // greater width, up to `room`'s, when the text would be taller than `room` at that one.
    void fitWithin(QSize room, int usualWidth);

    // The height of the text laid out at `width`.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

  private:
    // The width of the text's longest line.
    int naturalWidth() const;
};

} // namespace octavue
