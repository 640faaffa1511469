#include "text_pane.h"

#include <QTextCursor>

namespace octavue {

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // A cursor of its own lets the arrow and page keys scroll the pane.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setAccessibleName(QStringLiteral("Codes"));
}

void TextPane::clear() {
    QPlainTextEdit::clear();
    hasLines_ = false;
}

void TextPane::addLine(std::string_view text) {
    // Inserting through a cursor of its own leaves the view at the top instead of following
    // the end as appendPlainText does.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (hasLines_) cursor.insertBlock();
    hasLines_ = true;
    cursor.insertText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    // Text added where the pane's own cursor stands pushes it along; it goes back to the top,
    // and the view with it.
    if (textCursor().position() != 0) moveCursor(QTextCursor::Start);
}

} // namespace octavue
