#include "folder_list.h"

#include <algorithm>

namespace octavue {
namespace {

// While names come, they are added to the list this often at most, once it is large.
constexpr auto ShowEvery = std::chrono::milliseconds(250);

bool isFolderRow(const FolderEntry& entry) {
    return entry.kind == EntryKind::Folder;
}

} // namespace

FolderList::FolderList(std::string folder, ListOrder order)
    : folder_(std::move(folder)), order_(order) {
    if (!folder_.empty()) return;
    rows_.append({.name = "/", .kind = EntryKind::Folder, .stated = true});
    shown_ = completing_ = {0};
    listed_ = ended_ = true;
}

void FolderList::startRelisting() {
    relisted_.emplace();
    madeWhileRelisting_.clear();
}

NewsTaken FolderList::take(ListingNews& news) {
    if (news.writable) writable_ = *news.writable;
    if (relisted_) {
        for (FolderEntry& entry : news.added) relisted_->append(std::move(entry));
        for (auto& [index, entry] : news.stated)
            if (index < relisted_->size()) relisted_->change(index) = std::move(entry);
        // The rows change once, when the folder is listed again whole.
        if (!news.ended) return {};
        if (news.error != 0) return {.listFailed = true}; // gone or unreadable now
        mergeRelisted();
        return {.orderDue = true};
    }
    NewsTaken taken{.statuses = !news.stated.empty()};
    addNames(news.added);
    const bool due =
        !waitingRows_.empty() &&
        (shown_.size() < OrderJob::SmallFolder || waitingRows_.size() >= shown_.size() ||
         !lastShown_ || Clock::now() - *lastShown_ > ShowEvery);
    addStatuses(news.stated);
    listed_ = listed_ || news.listed || news.ended;
    ended_ = ended_ || news.ended;
    if (news.ended) error_ = news.error;
    taken.showRows = due || news.listed || news.ended;
    taken.orderDue = orderDue();
    return taken;
}

// New names wait at the end of the list until it is next ordered: shown at once while they
// are few, then in steps that double the list or come every quarter of a second, since the
// list's views lay out their rows again at each step.
void FolderList::addNames(std::vector<FolderEntry>& added) {
    for (FolderEntry& entry : added) {
        // Made by the dialog itself, and listed since: its row is there already. Taken out
        // instead of dropped, so that the listing's next indexes still count it.
        if (std::ranges::find(madeWhileListing_, entry.name) != madeWhileListing_.end())
            entry.name.clear();
        if (isShown(entry, order_)) waitingRows_.push_back(std::uint32_t(rows_.size()));
        rows_.append(std::move(entry));
    }
}

std::size_t FolderList::waitingRows() {
    std::erase_if(waitingRows_, [this](std::uint32_t at) { return rows_[at].name.empty(); });
    return waitingRows_.size();
}

void FolderList::showWaiting() {
    shown_.insert(shown_.end(), waitingRows_.begin(), waitingRows_.end());
    waitingRows_.clear();
    lastShown_ = Clock::now();
}

// Where the entry the listing counts as `listed` is kept: after each entry made here.
std::size_t FolderList::storedAt(std::size_t listed) const {
    return listed + std::size_t(std::ranges::upper_bound(madeAt_, listed) - madeAt_.begin());
}

void FolderList::addStatuses(std::vector<std::pair<std::size_t, FolderEntry>>& stated) {
    for (auto& [index, entry] : stated) {
        const std::size_t at = storedAt(index);
        // Taken out meanwhile (moved to the trash), or made here and listed too.
        if (at >= rows_.size() || rows_[at].name != entry.name) continue;
        FolderEntry& now = rows_.change(at);
        moved_ =
            moved_ || isFolderRow(now) != isFolderRow(entry) || order_.column != ListOrder::Name;
        now = std::move(entry);
    }
}

// A large order takes a while: while names come, the list is ordered again only once it has
// doubled, so that all the orders together cost about two of the whole; then once when every
// name is in, and once more at the end only if the statuses can have moved a row (a link found
// to be a folder, or a column other than the name).
bool FolderList::orderDue() const {
    const std::size_t rows = rows_.size();
    if (rows == 0) return false;
    if (rows != requestedRows_ && (rows >= 2 * requestedRows_ || listed_)) return true;
    return ended_ && moved_;
}

std::optional<OrderJob> FolderList::nextOrder() {
    if (ordering_) {
        orderAgain_ = true;
        return std::nullopt;
    }
    orderAgain_ = moved_ = false;
    const bool replaces = replacing_.has_value();
    OrderJob job{.rows = replaces ? *replacing_ : rows_, // shares their chunks
                 .how = order_,
                 .names = replaces || namesStale_ ? nullptr : names_,
                 .replaces = replaces};
    namesStale_ = false;
    requestedRows_ = job.rows.size();
    return job;
}

std::vector<int> FolderList::takeOrder(Ordering ordering, OrderedRows ordered,
                                       std::span<const int> before) {
    ordering_ = false;
    std::vector<std::size_t> stored;
    for (const int row : before) stored.push_back(shown_.at(std::size_t(row)));
    if (ordered.replaces && replacing_) {
        for (std::size_t& at : stored) at = replacing_->find(rows_[at].name);
        rows_ = std::move(*replacing_);
        replacing_.reset();
    }
    names_ = std::move(ordering.names);
    shown_ = std::move(ordering.shown);
    completing_ = std::move(ordering.completions);
    // Rows listed since the order was made stay after it, as they came.
    waitingRows_.clear();
    for (std::size_t at = ordered.count; at < rows_.size(); ++at)
        if (isShown(rows_[at], order_)) shown_.push_back(std::uint32_t(at));
    std::vector<int> rowOf(before.empty() ? 0 : rows_.size(), -1);
    for (std::size_t row = 0; row < shown_.size() && !before.empty(); ++row)
        rowOf[shown_[row]] = int(row);
    std::vector<int> after;
    for (const std::size_t at : stored) after.push_back(at < rows_.size() ? rowOf[at] : -1);
    return after;
}

// The folder listed again: the rows of entries gone go, new entries come in their place in the
// order, and a folder made meanwhile stays.
void FolderList::mergeRelisted() {
    replacing_ = std::move(relisted_);
    relisted_.reset();
    for (const std::string& made : madeWhileRelisting_)
        if (replacing_->find(made) == replacing_->size())
            replacing_->append({.name = made, .kind = EntryKind::Folder});
    madeWhileRelisting_.clear();
    listed_ = ended_ = true;
    error_ = 0;
}

void FolderList::setColumn(ListOrder::Column column, bool descending) {
    order_.column = column;
    order_.descending = descending;
}

int FolderList::addMade(const std::string& name, EntryKind kind) {
    if (relisted_) madeWhileRelisting_.push_back(name);
    if (!ended_) {
        madeWhileListing_.push_back(name);
        madeAt_.push_back(rows_.size() - madeAt_.size());
    }
    shown_.push_back(std::uint32_t(rows_.size()));
    rows_.append({.name = name, .kind = kind});
    return int(shown_.size()) - 1;
}

std::optional<int> FolderList::takeOut(std::string_view name) {
    const std::size_t at = rows_.find(std::string(name));
    if (at == rows_.size()) return std::nullopt;
    rows_.change(at).name.clear();
    std::erase(completing_, std::uint32_t(at));
    return rowOfStored(at);
}

void FolderList::dropRow(int row) {
    shown_.erase(shown_.begin() + row);
}

std::optional<int> FolderList::rename(const std::string& from, const std::string& to) {
    const std::size_t at = rows_.find(from);
    if (at == rows_.size()) return std::nullopt;
    rows_.change(at).name = to;
    namesStale_ = true;
    return rowOfStored(at);
}

int FolderList::rowOfStored(std::size_t stored) const {
    const auto found = std::ranges::find(shown_, std::uint32_t(stored));
    return found == shown_.end() ? -1 : int(found - shown_.begin());
}

int FolderList::rowOf(std::string_view name) const {
    if (name.empty()) return -1;
    const std::size_t at = rows_.find(std::string(name));
    return at == rows_.size() ? -1 : rowOfStored(at);
}

} // namespace octavue
