#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace octavue {

// The error box's text: the message with a final "." added, unless it is empty or already
// ends with a character whose code is at most that of "." (".", "!", ")", a blank…).
QString errorBoxText(const QString& message);

// Shows the error box: critical icon, one OK button, the application's title as caption.
void showErrorBox(const QString& message);

// Shows the exception being handled in the error box. Call it only from a catch block.
void showCurrentError() noexcept;
// Shows `failure` in the error box, as showCurrentError() would.
void showError(std::exception_ptr failure) noexcept;

// Every handler runs its body through this guard, the program's default error handler: a
// failure ends the body, is shown in the error box, and goes no further, so no exception ever
// reaches Qt's event loop.
template <typename Body> void guarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        showCurrentError();
    }
}

} // namespace octavue
