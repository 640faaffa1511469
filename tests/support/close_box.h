#pragma once

// The close box of a window's title bar, for window tests on X.

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

namespace octavue::testing {

// Asks `window` to close as a window manager does when its close box is clicked: the X server
// hands it WM_DELETE_WINDOW, which Qt turns into a spontaneous close event. (QWidget::close()
// is the program's own close, not the user's.) True once the window has gone from the screen.
[[nodiscard]] inline bool clickCloseBox(QWidget& window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](std::string_view name) {
        const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data());
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return QTest::qWaitFor([&window] { return !window.isVisible(); }, 5000);
}

} // namespace octavue::testing
