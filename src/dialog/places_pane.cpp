#include "places_pane.h"

#include "folder_listing.h"
#include "item_paths.h"
#include "window_thread.h"

#include <QFileIconProvider>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

namespace octavue {
namespace {

QIcon placeIcon(Place::Kind kind) {
    const QFileIconProvider icons;
    switch (kind) {
    case Place::Kind::Computer:
        return icons.icon(QAbstractFileIconProvider::Computer);
    case Place::Kind::Disk:
        return icons.icon(QAbstractFileIconProvider::Drive);
    default:
        return icons.icon(QAbstractFileIconProvider::Folder);
    }
}

} // namespace

PlacesPane::PlacesPane(QListWidget& list, QSplitter& splitter, QWidget& dialog)
    : list_(list), splitter_(splitter), dialog_(dialog) {
    // A click on a place, or Return on it, opens it.
    connect(&list_, &QListWidget::itemClicked, this, &PlacesPane::itemChosen);
    connect(&list_, &QListWidget::itemActivated, this, &PlacesPane::itemChosen);
    // The computer is there at once; the rest comes with each showing (gather).
    fill({computerPlace()});
}

PlacesPane::~PlacesPane() = default;

// The places are gathered afresh at each showing (a disk mounted or a bookmark made since
// shows), then each is looked at on its own, off the window thread: a bookmark on a mount that
// no longer answers holds back only itself, and shows once its look answers. One gathering at
// a time, and one look at a time for each path: showings while a dead disk's look waits start
// no more threads for it.
void PlacesPane::gather() {
    if (gatheringNow_) return;
    gatheringNow_ = true;
    const auto call = [] { return candidatePlaces(userPlaceSources()); };
    const auto notice = [this] { gathered(); };
    gathering_ =
        OffThread<std::vector<Place>>(call, noticeOnWindowThread(*this, notice), gathered_);
}

void PlacesPane::gathered() {
    auto places = gathering_.take();
    if (!places) return;
    gatheringNow_ = false;
    gathered_ = std::move(*places);
    // The looks of places no longer there go, but those that still wait: letting them go
    // would only let the next showing start another.
    const auto goneAndAnswered = [this](const auto& look) {
        return !look.second.waiting &&
               std::ranges::find(gathered_, look.first, &Place::path) == gathered_.end();
    };
    std::erase_if(looks_, goneAndAnswered);
    for (const Place& place : gathered_) lookAt(place.path);
    showLooked();
}

void PlacesPane::lookAt(const std::string& path) {
    Look& place = looks_[path];
    if (place.waiting) return;
    place.waiting = true;
    const auto call = [path] { return isFolder(path); };
    const auto notice = [this, path] { looked(path); };
    place.look = OffThread<bool>(call, noticeOnWindowThread(*this, notice), place.folder);
}

void PlacesPane::looked(const std::string& path) {
    const auto answered = looks_.find(path);
    if (answered == looks_.end()) return;
    const auto folder = answered->second.look.take();
    if (!folder) return;
    answered->second.waiting = false;
    answered->second.folder = *folder;
    showLooked();
}

void PlacesPane::showLooked() {
    std::vector<Place> places;
    for (const Place& place : gathered_) {
        const auto look = looks_.find(place.path);
        if (look != looks_.end() && look->second.folder) places.push_back(place);
    }
    places.push_back(computerPlace());
    fill(places);
}

void PlacesPane::fill(const std::vector<Place>& places) {
    // Places as they were stay as they are, the one chosen with them.
    if (places == shown_) return;
    shown_ = places;
    list_.clear();
    for (const Place& place : places) {
        const QString label =
            place.kind == Place::Kind::Computer ? QStringLiteral("Ordinateur") : shown(place.label);
        auto* item = new QListWidgetItem(placeIcon(place.kind), label, &list_);
        item->setData(FolderRole, bytesOf(place.path));
        item->setToolTip(place.path.empty() ? label : shown(place.path));
    }
    widen();
}

// The places come once the dialog shows: their pane widens to their names, the dialog growing
// as far as its screen lets it, and the list giving the rest.
void PlacesPane::widen() {
    QList<int> sizes = splitter_.sizes();
    const int need =
        std::min(list_.sizeHintForColumn(0) + 2 * list_.frameWidth(), dialog_.width() / 3);
    if (sizes.size() != 2 || sizes[0] <= 0 || sizes[0] >= need) return;
    const int wider = need - sizes[0];
    const int room =
        dialog_.screen()->availableGeometry().right() + 1 - dialog_.frameGeometry().right() - 1;
    const int grown = std::clamp(room, 0, wider);
    dialog_.resize(dialog_.width() + grown, dialog_.height());
    sizes[0] = need;
    sizes[1] -= wider - grown;
    splitter_.setSizes(sizes);
}

void PlacesPane::keepWithinThird() {
    QList<int> sizes = splitter_.sizes();
    const int most = dialog_.width() / 3;
    if (sizes.size() != 2 || sizes[0] <= most) return;
    sizes[1] += sizes[0] - most;
    sizes[0] = most;
    splitter_.setSizes(sizes);
}

void PlacesPane::itemChosen(const QListWidgetItem* item) {
    if (item) emit chosen(pathOf(item->data(FolderRole)));
}

} // namespace octavue
