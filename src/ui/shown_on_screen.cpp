#include "shown_on_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply
#endif

namespace octavue {

namespace {

constexpr std::chrono::milliseconds Longest{100};
// How often the X server's answer is looked for: well within a frame.
constexpr std::chrono::milliseconds Poll{1};

#if QT_CONFIG(xcb)
xcb_connection_t* xConnection() {
    if (!qGuiApp) return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

// Sends a request the X server answers once it has handled every request before it; 0 when
// the program does not draw through X.
unsigned askServer() {
#if QT_CONFIG(xcb)
    if (xcb_connection_t* connection = xConnection()) {
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
        xcb_flush(connection);
        return cookie.sequence;
    }
#endif
    return 0;
}

} // namespace

ShownOnScreen::ShownOnScreen(QWidget& window) : window_(window) {
    poll_.setTimerType(Qt::PreciseTimer);
    connect(&poll_, &QTimer::timeout, this, &ShownOnScreen::check);
}

ShownOnScreen::~ShownOnScreen() {
    forgetRequest();
}

void ShownOnScreen::ask(std::function<void()> then) {
    const auto now = std::chrono::steady_clock::now();
    if (!poll_.isActive()) firstAsked_ = now;
    then_ = std::move(then);
    forgetRequest();
    request_ = askServer();
    if (request_ != 0) {
        // Restarted, a poll asked again and again within its millisecond would never come.
        if (!poll_.isActive()) poll_.start(Poll);
        return;
    }
    // One refresh of the window's screen (60 Hz when it does not tell), within what is left of
    // the tenth of a second: asks as often as the screen refreshes must not put it off.
    const qreal hertz = window_.screen() ? window_.screen()->refreshRate() : 0;
    const auto frame = std::chrono::milliseconds(int(1000 / (hertz >= 1 ? hertz : 60)) + 1);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(Longest - (now - firstAsked_));
    poll_.start(std::clamp(left, std::chrono::milliseconds(0), frame));
}

void ShownOnScreen::check() {
    if (std::chrono::steady_clock::now() - firstAsked_ >= Longest) return answered();
#if QT_CONFIG(xcb)
    if (request_ == 0) return answered(); // the frame's time has passed
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(xConnection(), request_, &reply, &error) == 0) return;
    std::free(reply);
    std::free(error);
    request_ = 0;
#endif
    answered();
}

void ShownOnScreen::answered() {
    poll_.stop();
    forgetRequest();
    if (const auto then = std::exchange(then_, {})) then();
}

// An answer no longer looked for is dropped when it comes, not kept.
void ShownOnScreen::forgetRequest() {
#if QT_CONFIG(xcb)
    if (request_ != 0)
        if (xcb_connection_t* connection = xConnection()) xcb_discard_reply(connection, request_);
#endif
    request_ = 0;
}

} // namespace octavue
