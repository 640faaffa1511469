#include "error_box_text.h"

#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

namespace octavue {
namespace {

// Where a narrower text would be taller than its room, it widens by this much at a time.
constexpr int WidthStep = 40;

int textHeight(const QTextDocument& text, qreal width) {
    const std::unique_ptr<QTextDocument> laidOut(text.clone());
    laidOut->setTextWidth(width);
    return int(std::ceil(laidOut->size().height()));
}

} // namespace

ErrorBoxText::ErrorBoxText(const QString& text, const QFont& font, QWidget* parent)
    : QTextEdit(parent) {
    setObjectName(QStringLiteral("errorBoxText"));
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(0);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setPlainText(text);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::NoFocus); // Return and Escape stay the OK button's
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setCursor(Qt::ArrowCursor);
}

int ErrorBoxText::naturalWidth() const {
    const std::unique_ptr<QTextDocument> unwrapped(document()->clone());
    QTextOption noWrap = unwrapped->defaultTextOption();
    noWrap.setWrapMode(QTextOption::NoWrap);
    unwrapped->setDefaultTextOption(noWrap);
    return int(std::ceil(unwrapped->idealWidth()));
}

int ErrorBoxText::heightForWidth(int width) const {
    return textHeight(*document(), width);
}

void ErrorBoxText::fitWithin(QSize room, int usualWidth) {
    const int widest = std::max(1, room.width());
    int width = std::min({naturalWidth() + 1, usualWidth, widest});
    while (heightForWidth(width) > room.height() && width < widest)
        width = std::min(widest, width + WidthStep);
    const int height = heightForWidth(width);
    // Decided here, not as the text lays out: a bar shown at a passing smaller size stayed.
    const bool scrolls = height > room.height();
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int scrollBar = scrolls ? verticalScrollBar()->sizeHint().width() : 0;
    setFixedSize(width + scrollBar, std::min(height, std::max(1, room.height())));
}

} // namespace octavue
