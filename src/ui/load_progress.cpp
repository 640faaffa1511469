#include "load_progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace octavue {
namespace {

constexpr int RefreshMs = 50;

} // namespace

LoadProgress::LoadProgress(QWidget* parent, const QString& shownName, LoadProgressSource source)
    : QDialog(parent), source_(std::move(source)),
      label_(QStringLiteral("Chargement de ") + shownName + QStringLiteral("…")),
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
    layout->addWidget(&label_);
    layout->addWidget(&bar_);
    layout->addWidget(&cancel_, 0, Qt::AlignRight);
    connect(&cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool LoadProgress::waitFor(const QFuture<void>& load) {
    QFutureWatcher<void> watcher;
    QEventLoop shortWait;
    connect(&watcher, &QFutureWatcher<void>::finished, &shortWait, &QEventLoop::quit);
    connect(&watcher, &QFutureWatcher<void>::finished, this, &QDialog::accept);
    watcher.setFuture(load);

    // A load from the page cache ends well within this: no window flashes for it. The
    // windows paint meanwhile but take no input.
    QTimer::singleShot(ShowAfterMs, &shortWait, &QEventLoop::quit);
    if (!load.isFinished()) shortWait.exec(QEventLoop::ExcludeUserInputEvents);
    if (load.isFinished()) return true;

    QTimer refresh;
    connect(&refresh, &QTimer::timeout, this, &LoadProgress::showProgress);
    refresh.start(RefreshMs);
    showProgress();
    if (exec() == QDialog::Accepted || load.isFinished()) return true;

    // Cancelled: the readers stop at their next part; the block is freed when they have.
    source_.cancel();
    QFuture<void>(load).waitForFinished();
    return false;
}

void LoadProgress::showProgress() {
    constexpr qint64 most = std::numeric_limits<int>::max();
    bar_.setRange(0, int(std::clamp<qint64>(source_.total(), 0, most)));
    bar_.setValue(int(std::clamp<qint64>(source_.bytesRead(), 0, most)));
}

} // namespace octavue
