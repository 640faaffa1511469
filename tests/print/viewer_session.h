#pragma once

// What the printing tests share: a file of counting bytes, the error boxes closed as they come
// up, and a viewer display in which a test's actions run.

#include "application_windows.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace octavue::testing {

// Writes `size` bytes 0, 1, 2, … wrapping at 256 to `path`; false when it cannot.
inline bool writeCountingFile(const QString& path, int size) {
    QByteArray bytes(size, 0);
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Keeps the text of every error box that comes up, and closes it at once.
class ErrorBoxCloser {
  public:
    ErrorBoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->accept();
            }
        });
        timer_.start(20);
    }

    QStringList texts;

  private:
    QTimer timer_;
};

// Opens `file` in the viewer, moves `pagesOn` pages on, runs `actions`, closes the viewer. The
// file loads on another thread first: the actions wait for the viewer to show.
inline void inViewer(ApplicationWindows& windows, const QString& file, int pagesOn,
                     const std::function<void()>& actions) {
    const auto button = [&](const char* name) {
        return windows.Form2.findChild<QToolButton*>(QString::fromLatin1(name));
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!windows.Form2.isVisible()) return;
        poll.stop();
        for (int page = 0; page < pagesOn; ++page) button("ToolButton2")->click();
        actions();
        QTest::mouseClick(button("ToolButton3"), Qt::LeftButton);
    });
    poll.start(10);
    windows.Form1.openPath(file.toStdString());
}

} // namespace octavue::testing
