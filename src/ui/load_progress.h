#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

namespace octavue {

class BackgroundLoad;

// Waits for a file's load on another thread while the windows go on painting. A load that
// takes longer than half a second gets this small modal window: "Chargement de <name>…", a
// bar in bytes and "Annuler".
class LoadProgress : public QDialog {
    Q_OBJECT

  public:
    LoadProgress(QWidget* parent, const QString& shownName, std::shared_ptr<BackgroundLoad> load);
    // Stops listening to the load, which may go on alone.
    ~LoadProgress() override;

    // Waits until the load has ended; false when the user cancelled it or the program is
    // quitting: the load is then told to stop, and left to end alone, without waiting for it.
    // Its failures stay with it: none is thrown here.
    bool waitFor();

    static constexpr int ShowAfterMs = 500;

  signals:
    void loadEnded(); // from the loading thread, queued

  private:
    void showProgress();

    std::shared_ptr<BackgroundLoad> load_;
    QLabel label_;
    QProgressBar bar_;
    QPushButton cancel_;
};

} // namespace octavue
