#include "load_progress.h"

#include "background_load.h"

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

LoadProgress::LoadProgress(QWidget* parent, const QString& shownName,
                           std::shared_ptr<BackgroundLoad> load)
    : QDialog(parent), load_(std::move(load)),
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
    connect(this, &LoadProgress::loadEnded, this, &QDialog::accept, Qt::QueuedConnection);
    // Emitted on the loading thread; delivered here, unless this window is gone by then.
    load_->whenEnded([this] { emit loadEnded(); });
}

LoadProgress::~LoadProgress() {
    load_->whenEnded({});
}

bool LoadProgress::waitFor() {
    // A load from the page cache ends well within this: no window flashes for it. The
    // windows paint meanwhile but take no input.
    QEventLoop shortWait;
    connect(this, &LoadProgress::loadEnded, &shortWait, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(ShowAfterMs, &shortWait, &QEventLoop::quit);
    if (!load_->ended()) shortWait.exec(QEventLoop::ExcludeUserInputEvents);
    if (load_->ended()) return true;

    QTimer refresh;
    connect(&refresh, &QTimer::timeout, this, &LoadProgress::showProgress);
    refresh.start(RefreshMs);
    showProgress();
    if (exec() == QDialog::Accepted || load_->ended()) return true;

    // Cancelled: the load stops at its next read and frees its memory when it has.
    load_->control().cancel();
    return false;
}

void LoadProgress::showProgress() {
    constexpr qint64 most = std::numeric_limits<int>::max();
    const LoadControl& control = load_->control();
    bar_.setRange(0, int(std::clamp<qint64>(control.total(), 0, most)));
    bar_.setValue(int(std::clamp<qint64>(control.bytesRead(), 0, most)));
}

} // namespace octavue
