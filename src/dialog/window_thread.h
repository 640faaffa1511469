#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

namespace octavue {

// A hand-over for an answer made on another thread: `then` runs with it on `context`'s thread
// (the window thread), queued, and not at all once `context` is gone.
template <typename Answer>
std::function<void(Answer)> backOnWindowThread(QObject& context, std::function<void(Answer)> then) {
    return [&context, then = std::move(then)](Answer answer) {
        QMetaObject::invokeMethod(
            &context, [then, answer = std::move(answer)]() mutable { then(std::move(answer)); },
            Qt::QueuedConnection);
    };
}

} // namespace octavue
