#pragma once

#include "folder_entry.h"
#include "folder_listing.h"
#include "folder_order.h"
#include "folder_rows.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace octavue {

// The rows an order was made for: how many, and whether they take the list's place. All that
// taking the order needs, and no copy of the rows, which would keep them from being changed in
// place meanwhile.
struct OrderedRows {
    std::size_t count = 0;
    bool replaces = false;
};

// An order to make of a folder's rows, on the window thread when they are few (small()), else
// off it: the rows as they were asked for (their chunks shared, not copied), how to order them,
// and the name order already made for them, if any.
struct OrderJob {
    FolderRows rows;
    ListOrder how;
    std::shared_ptr<const NameOrder> names;
    bool replaces = false; // the rows of a listing again, which take the place of the list's

    // Few enough rows to be ordered at once, on the window thread: it takes a few
    // milliseconds, and the list never shows them out of order.
    bool small() const { return rows.size() <= SmallFolder; }

    static constexpr std::size_t SmallFolder = 5000;

    OrderedRows ordered() const { return {rows.size(), replaces}; }
};

// What a listing's news ask of the list that shows the rows.
struct NewsTaken {
    bool showRows = false;   // names waiting are due in the list (showWaiting)
    bool statuses = false;   // sizes, types and dates came for rows anywhere
    bool orderDue = false;   // the rows are to be ordered (nextOrder)
    bool listFailed = false; // a folder listed again could not be read: to be listed afresh
};

// The entries of the folder the open dialog shows, and the rows its list shows of them, without
// the list itself: the model (FolderModel) tells its views of each change it makes here.
// Entries are kept in the order they were listed (FolderRows), so that a status names its entry
// by its index in the listing; the rows are indexes of entries, in the list's order, then the
// entries listed since that order was made, as they came.
// A folder listed again (refresh) gathers its entries aside; once it is listed whole, they
// take the place of the list's in one new order, the rows gone going, the new ones coming in
// their place, and a folder made meanwhile staying.
class FolderList {
  public:
    // The list of `folder` in `order`, empty until its listing's news come; the empty folder
    // stands for the computer, which holds "/" alone.
    explicit FolderList(std::string folder = {}, ListOrder order = {});

    const std::string& folder() const { return folder_; }
    const FolderRows& entries() const { return rows_; }
    // The entries' name order as it was last made, while it still holds for every name listed
    // before it (no rename since); null otherwise.
    const NameOrder* names() const { return namesStale_ ? nullptr : names_.get(); }

    std::size_t rowCount() const { return shown_.size(); }
    const FolderEntry& entry(std::size_t row) const { return rows_[shown_.at(row)]; }
    // The names that complete, in the order the completer compares them.
    std::size_t completionCount() const { return completing_.size(); }
    const FolderEntry& completion(std::size_t at) const { return rows_[completing_.at(at)]; }
    // The row of the entry named `name`, byte for byte; -1 when it is not shown.
    int rowOf(std::string_view name) const;

    // Every name of the folder is in.
    bool listed() const { return listed_; }
    // Every status too, the rows in their order, and no listing again under way; or the
    // listing failed.
    bool ended() const { return ended_ && !ordering_ && !orderAgain_ && !relisted_ && !replacing_; }
    // The listing ended (the rows may still be ordered).
    bool listingEnded() const { return ended_; }
    int error() const { return error_; }
    bool writable() const { return writable_; }
    const ListOrder& order() const { return order_; }

    // The folder is listed again: its entries are gathered aside until it is listed whole.
    void startRelisting();
    bool relisting() const { return relisted_.has_value(); }

    // Takes in a listing's news, and says what the list is to do about them.
    NewsTaken take(ListingNews& news);
    // The names listed and not in the list yet, those taken out meanwhile dropped: as many rows
    // as showWaiting() adds at the end.
    std::size_t waitingRows();
    void showWaiting();

    // The order to make now, or none while one is being made, which then wants another after
    // it (orderAgain()); the rows and the name order to make it from are taken as they stand.
    std::optional<OrderJob> nextOrder();
    // The job given is being made off the window thread.
    void orderingOffThread() { ordering_ = true; }
    // Whether another order was asked for while one was being made.
    bool orderAgain() const { return orderAgain_; }
    // The rows take the order made for `ordered`: the rows listed since stay after it, as they
    // came. `before` are rows of the list before, and the rows they have after are returned (-1 for
    // one gone).
    std::vector<int> takeOrder(Ordering ordering, OrderedRows ordered, std::span<const int> before);
    // The job given was not made (no thread to be had): the rows stay as they are.
    void dropOrder() { ordering_ = false; }

    void setShowHidden(bool show) { order_.showHidden = show; }
    void setColumn(ListOrder::Column column, bool descending);

    // Adds at the end a row for the entry `name` just made in the folder shown; the listing
    // finds it too later on. Returns its row.
    int addMade(const std::string& name, EntryKind kind);
    // Takes the entry `name` out, gone from the folder: from the completions at once; returns
    // its row, to be dropped with dropRow(), or -1 when it is not shown.
    std::optional<int> takeOut(std::string_view name);
    void dropRow(int row);
    // The entry named `from` is now named `to`; returns its row, or -1 when it is not shown,
    // and none when no entry is named `from`.
    std::optional<int> rename(const std::string& from, const std::string& to);

  private:
    void addNames(std::vector<FolderEntry>& added);
    void addStatuses(std::vector<std::pair<std::size_t, FolderEntry>>& stated);
    bool orderDue() const;
    void mergeRelisted();
    std::size_t storedAt(std::size_t listed) const;
    int rowOfStored(std::size_t stored) const;

    using Clock = std::chrono::steady_clock;

    std::string folder_;
    FolderRows rows_;
    // The rows as the list shows them, by their index in rows_, and the names that complete.
    std::vector<std::uint32_t> shown_, completing_;
    std::vector<std::uint32_t> waitingRows_; // listed, and not yet in the list
    std::optional<Clock::time_point> lastShown_;
    std::shared_ptr<const NameOrder> names_; // made for rows_' names as they were ordered
    bool namesStale_ = false;                // a name renamed since
    ListOrder order_;
    // While a folder is listed again: its entries, by their index in that listing; then, while
    // they are ordered, the rows that will take the place of rows_.
    std::optional<FolderRows> relisted_, replacing_;
    std::vector<std::string> madeWhileRelisting_; // new folders the listing again may not hold
    // The entries made here while the folder is listed, and where the listing stood then: a
    // status's index in the listing counts them.
    std::vector<std::string> madeWhileListing_;
    std::vector<std::size_t> madeAt_;
    bool listed_ = false, ended_ = false, writable_ = false;
    int error_ = 0;
    bool ordering_ = false, orderAgain_ = false;
    std::size_t requestedRows_ = 0; // the rows the last order asked for was made for
    bool moved_ = false;            // statuses that can move a row came since
};

} // namespace octavue
