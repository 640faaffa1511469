#pragma once

#include <QDialog>
#include <QFuture>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

namespace octavue {

// How far a load running on another thread has come, and how to stop it.
struct LoadProgressSource {
    std::function<qint64()> bytesRead;
    std::function<qint64()> total;
    std::function<void()> cancel;
};

// Waits for a file's load on another thread while the windows go on painting. A load that
// takes longer than half a second gets this small modal window: "Chargement de <name>…", a
// bar in bytes and "Annuler".
class LoadProgress : public QDialog {
    Q_OBJECT

  public:
    LoadProgress(QWidget* parent, const QString& shownName, LoadProgressSource source);

    // Waits until `load` has finished; false when the user cancelled it. Either way the load
    // has ended when this returns. `load` keeps its failures to itself: none is thrown here.
    bool waitFor(const QFuture<void>& load);

    static constexpr int ShowAfterMs = 500;

  private:
    void showProgress();

    LoadProgressSource source_;
    QLabel label_;
    QProgressBar bar_;
    QPushButton cancel_;
};

} // namespace octavue
