/*
 * Waits on the window thread in two stages: a short event loop with no window, then the modal
 * dialog. Both are ended by over(), which recheck() emits once the awaited work is done; waitFor()
 * asks again after each stage, since a loop can also end by the timer, a cancel or a quit.
 */
#include "load_progress.h"

#include "file_name.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace octavue {
namespace {

constexpr int RefreshMs = 50;

} // namespace

LoadProgress::LoadProgress(QWidget* parent, const std::string& path, Awaited awaited)
    : QDialog(parent), awaited_(std::move(awaited)),
      label_(QStringLiteral("Chargement de ") +
             QString::fromStdString(readableName(shownFileName(path))) + QStringLiteral("…")),
      cancel_(QStringLiteral("Annuler")) {
    setObjectName(QStringLiteral("LoadProgress"));
    setWindowTitle(QCoreApplication::applicationName());
    setModal(true);
    label_.setObjectName(QStringLiteral("LoadLabel"));
    bar_.setObjectName(QStringLiteral("LoadBar"));
    bar_.setAccessibleName(QStringLiteral("Progression"));
    cancel_.setObjectName(QStringLiteral("LoadCancel"));
    bar_.setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    // The layout makes the dialog the parent of these members; they are destroyed before the
    // QDialog base, so it never deletes them.
    layout->addWidget(&label_);
    layout->addWidget(&bar_);
    layout->addWidget(&cancel_, 0, Qt::AlignRight);
    connect(&cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &LoadProgress::over, this, &QDialog::accept);
}

void LoadProgress::recheck() {
    if (awaited_.over()) emit over();
}

bool LoadProgress::waitFor() {
    if (awaited_.over()) return true;
    // A load from the page cache ends well within this: no window flashes for it. The
    // windows paint meanwhile but take no input.
    QEventLoop shortWait;
    bool longWait = false;
    connect(this, &LoadProgress::over, &shortWait, &QEventLoop::quit);
    // Tied to shortWait, so that a wait that ends early drops the timer along with the locals it
    // captures.
    QTimer::singleShot(ShowAfterMs, &shortWait, [&] {
        longWait = true;
        shortWait.quit();
    });
    shortWait.exec(QEventLoop::ExcludeUserInputEvents);
    if (awaited_.over()) return true;
    if (!longWait) return false; // the program is quitting

    QTimer refresh;
    connect(&refresh, &QTimer::timeout, this, &LoadProgress::showProgress);
    refresh.start(RefreshMs);
    showProgress();
    // A load that ended just as the user cancelled still counts as done.
    return exec() == QDialog::Accepted || awaited_.over();
}

void LoadProgress::showProgress() {
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    const auto [done, total] = awaited_.progress();
    // A total of 0 gives the range 0 to 0, Qt's busy bar; 3000000000 bytes are capped at
    // 2147483647.
    bar_.setRange(0, int(std::clamp<std::int64_t>(total, 0, most)));
    bar_.setValue(int(std::clamp<std::int64_t>(done, 0, most)));
}

} // namespace octavue
