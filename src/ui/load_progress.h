#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <string>

namespace octavue {

// Waits for bytes that threads of their own are loading, while the windows go on painting: a
// whole file's first pages when it opens, or a page of the viewer's that is not in yet. A wait
// that takes longer than half a second gets this small modal window: "Chargement de <name>…",
// a bar in bytes and "Annuler".
class LoadProgress : public QDialog {
    Q_OBJECT

  public:
    // What the wait is for, asked on the window thread: whether it is over, and how many of how
    // many bytes are in (0 of 0 while that is not known).
    struct Awaited {
        std::function<bool()> over;
        std::function<std::pair<std::int64_t, std::int64_t>()> progress;
    };

    // The window names the file at `path` as the program shows file names.
    LoadProgress(QWidget* parent, const std::string& path, Awaited awaited);

    // Waits until the wait is over; false when the user cancelled it or the program is
    // quitting: the caller then decides what becomes of the load.
    bool waitFor();

    static constexpr int ShowAfterMs = 500;

  public slots:
    // Looks again whether the wait is over: the load calls it, queued, when it has news.
    void recheck();

  signals:
    void over();

  private:
    void showProgress();

    Awaited awaited_;
    QLabel label_;
    QProgressBar bar_;
    QPushButton cancel_;
};

} // namespace octavue
