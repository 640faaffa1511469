#pragma once

// Drives the windows as a user would, from inside their modal loops: the open command and the
// viewer wait in QDialog::exec(), so what a test does there is scheduled beforehand and runs
// as soon as the expected modal window comes up.

#include "file_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

namespace octavue::testing {

// Runs `action` on the next modal window of type T to come up; closes the window afterwards
// if the action left it open, so that a failed check never leaves a test waiting. Gives up
// (and fails the test) after `timeoutMs`.
template <typename T>
void whenModal(std::function<void(T&)> action, const char* what, int timeoutMs = 10000) {
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(timeoutMs);
    const auto previous = std::make_shared<QWidget*>(QApplication::activeModalWidget());
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window && window != *previous && window->isVisible()) {
            poll->stop();
            poll->deleteLater();
            action(*window);
            if (window->isVisible()) window->close();
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            QWidget* active = QApplication::activeModalWidget();
            const std::string message = std::string("no modal window came up: ") + what +
                                        "; the active one is " +
                                        (active ? active->metaObject()->className() : "none");
            QTest::qFail(message.c_str(), __FILE__, __LINE__);
            // Close what is up, so the test goes on to its end instead of waiting here.
            if (active) active->close();
        }
    });
    poll->start(10);
}

// Types `path` as the file name of the next open dialog and accepts it.
inline void chooseInOpenDialog(const QString& path, QString* startName = nullptr) {
    whenModal<FileDialog>(
        [=](FileDialog& dialog) {
            if (startName) *startName = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
            // Typing into the name box drops the list's selection only while the box has the
            // keyboard focus, which a test cannot count on: drop it here.
            dialog.findChild<QAbstractItemView*>("listView")->clearSelection();
            dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
            static_cast<QDialog&>(dialog).accept(); // as the Open button does
        },
        "open dialog");
}

// Cancels the next open dialog; `startPath`, when given, gets the path it started on.
inline void cancelOpenDialog(QString* startPath = nullptr) {
    whenModal<FileDialog>(
        [=](FileDialog& dialog) {
            if (startPath)
                *startPath = QDir(QString::fromStdString(dialog.folder()))
                                 .filePath(dialog.findChild<QLineEdit*>("fileNameEdit")->text());
            dialog.reject();
        },
        "open dialog");
}

// What an error box showed.
struct ErrorBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool shown = false;
};

// Reads the next error box and presses its OK button.
inline void acceptErrorBox(ErrorBox& seen) {
    whenModal<QMessageBox>(
        [&seen](QMessageBox& box) {
            seen = {box.windowTitle(), box.text(), box.icon(), int(box.buttons().size()), true};
            box.button(QMessageBox::Ok)->click();
        },
        "error box");
}

} // namespace octavue::testing
