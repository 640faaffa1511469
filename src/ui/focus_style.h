#pragma once

#include "drawn_colours.h"

#include <QProxyStyle>
#include <map>
#include <tuple>

namespace octavue {

// The program's style: the desktop's own, with the keyboard focus always in sight. Qt draws
// the focus of a control only once the keyboard has moved it in that window, and Fusion marks a
// focused push button with the outline that a default button has anyway, so the focus on an
// "OK" went unseen. Here every window shows its focus from the start, and a push button that
// has it gets a dotted rectangle inside its frame. A button's caption stands out from the face
// the style really draws (lighter or darker than the palette's button colour) by 4.5:1,
// however close the desktop's colours put them.
class FocusStyle : public QProxyStyle {
    Q_OBJECT

  public:
    // On top of the style that the application has now.
    FocusStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A face's kind, size and state, and the palette's button and caption colours.
    using FaceLook = std::tuple<int, int, int, int, QRgb, QRgb>;
    static constexpr std::size_t MaxCaptionColours = 256;

    QColor captionColour(const QStyleOption& option, Face face) const;
    void drawCaption(ControlElement element, const QStyleOption& option, QPainter* painter,
                     const QWidget* widget) const;

    mutable std::map<FaceLook, QRgb> captionColours_; // the colour each look's caption takes
};

} // namespace octavue
