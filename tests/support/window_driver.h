#pragma once

// Drives the windows as a user would, from inside their modal loops: the open command and the
// viewer wait in QDialog::exec(), so what a test does there is scheduled beforehand and runs
// as soon as the expected modal window comes up. Reads what the viewer and the error boxes
// show.

#include "file_dialog.h"
#include "octavue22.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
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
            if (startName) *startName = dialog.nameBox().text();
            // Typing into the name box drops the list's selection only while the box has the
            // keyboard focus, which a test cannot count on: drop it here.
            dialog.listView().clearSelection();
            dialog.nameBox().setText(path);
            static_cast<QDialog&>(dialog).accept(); // as the Open button does
            // The path is looked at off the window thread, then chosen.
            (void)QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000);
        },
        "open dialog");
}

// Cancels the next open dialog; `startPath`, when given, gets the path it started on.
inline void cancelOpenDialog(QString* startPath = nullptr) {
    whenModal<FileDialog>(
        [=](FileDialog& dialog) {
            if (startPath)
                *startPath =
                    QDir(QString::fromStdString(dialog.folder())).filePath(dialog.nameBox().text());
            dialog.reject();
        },
        "open dialog");
}

// A button of the viewer's toolbar: ToolButton4 "Début fichier", 1 "Précédents",
// 2 "Suivants", 5 "Fin fichier", 6 "Imprimer", 3 "Fermer".
inline QToolButton* button(const TForm2& viewer, const char* name) {
    return viewer.findChild<QToolButton*>(QString::fromLatin1(name));
}

// Line `number` of the viewer's text pane as it shows it: 0 is the file's name.
inline QString paneLine(const TForm2& viewer, int number) {
    return viewer.findChild<QPlainTextEdit*>("Memo1")->document()->findBlockByNumber(number).text();
}

// The page's heading, such as "Affichage des octets 512 à 1024".
inline QString heading(const TForm2& viewer) {
    return paneLine(viewer, 1);
}

// What an error box showed.
struct ErrorBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool shown = false;
};

inline ErrorBox readErrorBox(const QMessageBox& box) {
    return {box.windowTitle(), box.text(), box.icon(), int(box.buttons().size()), true};
}

// Reads the next error box and presses its OK button.
inline void acceptErrorBox(ErrorBox& seen) {
    whenModal<QMessageBox>(
        [&seen](QMessageBox& box) {
            seen = readErrorBox(box);
            box.button(QMessageBox::Ok)->click();
        },
        "error box");
}

// Counts the windows of type T shown while it lives.
template <typename T> class ShowWatch : public QObject {
  public:
    ShowWatch() { qApp->installEventFilter(this); }
    int shown = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<T*>(watched)) ++shown;
        return false;
    }
};

// Keeps the text of every error box that comes up while it lives, and closes the box at once.
class ErrorBoxCloser {
  public:
    ErrorBoxCloser() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(readErrorBox(*box).text);
                box->accept();
            }
        });
        poll_.start(20);
    }

    QStringList texts;

  private:
    QTimer poll_;
};

} // namespace octavue::testing
