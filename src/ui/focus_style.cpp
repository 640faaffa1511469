#include "focus_style.h"

#include "drawn_colours.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace octavue {
namespace {

// How far the dotted rectangle keeps inside a push button's edges: less on a small button.
int focusInset(const QRect& button) {
    return button.height() < 20 ? 2 : 3;
}

} // namespace

FocusStyle::FocusStyle() : QProxyStyle(QApplication::style()->name()) {}

void FocusStyle::polish(QWidget* widget) {
    if (widget->isWindow()) widget->installEventFilter(this);
    QProxyStyle::polish(widget);
}

void FocusStyle::unpolish(QWidget* widget) {
    if (widget->isWindow()) widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool FocusStyle::eventFilter(QObject* watched, QEvent* event) {
    // Qt draws a window's focus only while this is set, which it does at the first Tab. Set
    // before the window shows, it does not last: it is set each time the window shows.
    if (event->type() == QEvent::Show && watched->isWidgetType())
        static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
    return QProxyStyle::eventFilter(watched, event);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == CE_PushButtonLabel || element == CE_ToolButtonLabel || element == CE_HeaderLabel)
        return drawCaption(element, *option, painter, widget);
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
    const int inset = focusInset(option->rect);
    painter->save();
    QPen dotted(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine);
    painter->setPen(dotted);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(inset, inset, -inset - 1, -inset - 1));
    painter->restore();
}

QColor FocusStyle::captionColour(const QStyleOption& option, Face face) const {
    // Weighed once for each look of a face: a window's repaint draws many alike.
    const QColor own = option.palette.color(QPalette::ButtonText);
    const FaceLook look{int(face),
                        option.rect.width(),
                        option.rect.height(),
                        int(option.state & (State_Enabled | State_Sunken | State_On |
                                            State_MouseOver | State_Raised | State_AutoRaise)),
                        option.palette.color(QPalette::Button).rgba(),
                        own.rgba()};
    if (const auto known = captionColours_.find(look); known != captionColours_.end())
        return QColor::fromRgba(known->second);
    if (captionColours_.size() >= MaxCaptionColours) captionColours_.clear();
    const QColor text = readableOn(own, faceColours(*this, option, face));
    captionColours_.emplace(look, text.rgba());
    return text;
}

void FocusStyle::drawCaption(ControlElement element, const QStyleOption& option, QPainter* painter,
                             const QWidget* widget) const {
    // A disabled control's caption is greyed on purpose.
    if (!(option.state & State_Enabled))
        return QProxyStyle::drawControl(element, &option, painter, widget);
    const Face face = element == CE_ToolButtonLabel ? Face::ToolButton
                      : element == CE_HeaderLabel   ? Face::HeaderSection
                                                    : Face::PushButton;
    const QColor text = captionColour(option, face);
    const auto draw = [&](const auto* caption) {
        if (!caption) return QProxyStyle::drawControl(element, &option, painter, widget);
        auto readable = *caption;
        readable.palette.setColor(QPalette::ButtonText, text);
        QProxyStyle::drawControl(element, &readable, painter, widget);
    };
    switch (face) {
    case Face::ToolButton:
        return draw(qstyleoption_cast<const QStyleOptionToolButton*>(&option));
    case Face::HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(&option)) {
            // Elided, rather than cut, in a section too narrow for it.
            QStyleOptionHeader elided = *header;
            elided.text =
                elided.fontMetrics.elidedText(elided.text, Qt::ElideRight, elided.rect.width());
            return draw(&elided);
        }
        return draw(static_cast<const QStyleOptionHeader*>(nullptr));
    case Face::PushButton:
        return draw(qstyleoption_cast<const QStyleOptionButton*>(&option));
    }
}

} // namespace octavue
