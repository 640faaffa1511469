#pragma once

// What the printing tests share: the program's windows, the main one on screen, every error
// box read and closed as it comes up, and the viewer in which a test's actions run.

#include "application_windows.h"
#include "print_command.h"
#include "window_driver.h"

#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace octavue::testing {

class ViewerSession {
  public:
    // New windows, the main one shown; false when it does not come on screen.
    bool start() {
        windows_ = std::make_unique<ApplicationWindows>();
        windows_->Form1.show();
        return QTest::qWaitForWindowExposed(&windows_->Form1);
    }
    // The windows go, as when the program ends.
    void end() { windows_.reset(); }

    ApplicationWindows& windows() { return *windows_; }
    TForm2& viewer() { return windows_->Form2; }
    QToolButton* button(const char* name) { return testing::button(viewer(), name); }
    void print() { button("ToolButton6")->click(); }
    PrintCommand& command() { return *viewer().findChild<PrintCommand*>(); }
    // Waits until the print-out is over: its job handed to CUPS, or its failure shown.
    bool waitUntilPrinted(int timeoutMs = 30000) {
        return QTest::qWaitFor([this] { return !command().busy(); }, timeoutMs);
    }

    // Opens `file` in the viewer, moves `pagesOn` pages on, runs `actions`, closes the viewer.
    // The file loads on another thread first: the actions wait for the viewer to show.
    void inViewer(const QString& file, int pagesOn, const std::function<void()>& actions) {
        boxCloser_.texts.clear();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!viewer().isVisible()) return;
            poll.stop();
            for (int page = 0; page < pagesOn; ++page) button("ToolButton2")->click();
            actions();
            QTest::mouseClick(button("ToolButton3"), Qt::LeftButton);
        });
        poll.start(10);
        windows_->Form1.openPath(file.toStdString());
    }

    // The texts of the error boxes shown since the viewer last opened.
    const QStringList& boxes() const { return boxCloser_.texts; }

  private:
    std::unique_ptr<ApplicationWindows> windows_;
    ErrorBoxCloser boxCloser_;
};

} // namespace octavue::testing
