#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

namespace octavue {

// A notice for a thread that works off the window thread: `then` runs on `context`'s thread
// (the window thread), queued, and not at all once `context` is gone; there it takes the news.
inline std::function<void()> noticeOnWindowThread(QObject& context, std::function<void()> then) {
    return [&context, then = std::move(then)] {
        QMetaObject::invokeMethod(&context, then, Qt::QueuedConnection);
    };
}

} // namespace octavue
