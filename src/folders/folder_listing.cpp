#include "folder_listing.h"

#include "batch_pace.h"
#include "disk_workers.h"
#include "entry_status.h"
#include "folder_names.h"
#include "folder_watch.h"
#include "news_box.h"
#include "turns.h"
#include "wakeup.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace octavue {

struct SharedListing : WorkShare<ListingNews> {
    using WorkShare::WorkShare;

    bool stopped() const { return stop.stop_requested(); }

    Wakeup wakeup; // wakes the watch when the owner lets go
    // Held by the thread while it uses the watch; the owner closes a watch the thread is not
    // using as it lets go, so that a thread stuck in a read of the folder holds no inotify
    // instance (a user has 128 of them for every program of the session).
    std::mutex watchLock;
    std::optional<FolderWatch> watch;
};

namespace {

using Clock = BatchPace::Clock;

void fail(SharedListing& shared, int error) {
    shared.news.post([error](ListingNews& news) {
        news.ended = true;
        news.error = error;
    });
}

// Hands out the names of `fd` as they are read; false when stopped or failed (the failure
// told). `kept` gets every name, for the statuses after: names alone, not whole entries, as
// fresh memory is dear (each page a fault) and a large folder's entries fill many pages.
bool handOutNames(SharedListing& shared, int fd, std::vector<std::string>& kept) {
    FolderNames names(fd);
    BatchPace pace(Clock::now());
    std::vector<FolderEntry> batch;
    while (!shared.stopped()) {
        const bool more = names.readMore(batch);
        if (more && !pace.due(batch.size(), Clock::now())) continue;
        const int error = more ? 0 : names.error();
        for (const FolderEntry& entry : batch) kept.push_back(entry.name);
        shared.news.post([&](ListingNews& news) {
            if (news.added.empty())
                news.added = std::move(batch);
            else
                news.added.insert(news.added.end(), std::make_move_iterator(batch.begin()),
                                  std::make_move_iterator(batch.end()));
            if (more) return;
            news.listed = error == 0;
            news.ended = error != 0;
            news.error = error;
        });
        batch = {};
        pace.handedOut(Clock::now());
        if (!more) return error == 0;
    }
    return false;
}

// Hands out the status of each entry in turn, by its index; false when stopped.
bool handOutStatuses(SharedListing& shared, int fd, std::vector<std::string>& kept) {
    using Stated = std::vector<std::pair<std::size_t, FolderEntry>>;
    BatchPace pace(Clock::now());
    Stated batch;
    const auto handOut = [&](bool last) {
        shared.news.post([&](ListingNews& news) {
            if (news.stated.empty())
                news.stated = std::move(batch);
            else
                news.stated.insert(news.stated.end(), std::make_move_iterator(batch.begin()),
                                   std::make_move_iterator(batch.end()));
            if (last) news.ended = true;
        });
        batch = Stated();
        pace.handedOut(Clock::now());
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (shared.stopped()) return false;
        FolderEntry entry{.name = std::move(kept[i])}; // the name's last use here
        readStatus(fd, entry);
        batch.emplace_back(i, std::move(entry));
        if (pace.due(batch.size(), Clock::now())) handOut(false);
    }
    handOut(true);
    return true;
}

// Watches the folder through `opened`, a path to its open descriptor, which asks its disk for
// nothing more. False when the owner has let go meanwhile.
bool startWatch(SharedListing& shared, const std::string& folder, const std::string& opened) {
    {
        const std::lock_guard lock(shared.watchLock);
        if (shared.stopped()) return false;
        shared.watch.emplace(opened);
        if (!shared.watch->watching()) shared.watch.emplace(folder); // a system without /proc
    }
    // The owner may have let go while the watch was being made, and left it to this thread.
    if (!shared.stopped()) return true;
    const std::lock_guard lock(shared.watchLock);
    shared.watch.reset();
    return false;
}

void watchEntries(SharedListing& shared, const std::string& opened) {
    const std::lock_guard lock(shared.watchLock);
    if (shared.watch) shared.watch->watchEntries(opened);
}

void watchFolder(SharedListing& shared) {
    const std::lock_guard lock(shared.watchLock);
    while (shared.watch && !shared.stopped()) {
        const FolderWatch::Outcome outcome = shared.watch->next(shared.wakeup.fd());
        if (outcome == FolderWatch::Outcome::Over || shared.stopped()) break;
        shared.news.post([](ListingNews& news) { news.changedOnDisk = true; });
        if (outcome == FolderWatch::Outcome::Gone) break;
    }
    shared.watch.reset();
}

// Whether the user may make entries in the folder open as `fd` (write and search rights).
bool mayWriteIn(int fd) {
    return faccessat(fd, ".", W_OK | X_OK, 0) == 0;
}

// Lists the folder up to its last status; true when it is then to be watched.
bool listFolder(SharedListing& shared, const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail(shared, errno);
        return false;
    }
    // Watched before its names are read, so that a change while it is listed is told once it
    // is; the entries' own changes only once the names are out (see FolderWatch::watchEntries).
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    std::vector<std::string> names;
    bool listed = startWatch(shared, folder, opened) && handOutNames(shared, fd, names);
    if (listed) {
        const bool writable = mayWriteIn(fd);
        shared.news.post([writable](ListingNews& news) { news.writable = writable; });
        watchEntries(shared, opened);
    }
    listed = listed && !shared.stopped() && handOutStatuses(shared, fd, names);
    close(fd);
    if (listed) return true;
    const std::lock_guard lock(shared.watchLock);
    shared.watch.reset();
    return false;
}

// The folders being listed, each with the listings waiting for their turn: one thread a folder
// until it is listed, so that a folder whose disk does not answer holds one thread however often
// it is listed again. A folder listed whole is watched on, and the next listing goes on a
// thread of its own.
using Listings = Turns<std::string, std::shared_ptr<SharedListing>>;

Listings& listings() {
    static Listings* const made = new Listings; // never destroyed: see Turns
    return *made;
}

bool stopped(const std::shared_ptr<SharedListing>& shared) {
    return shared->stopped();
}

// Told to stop, the listing wakes its watch, and closes it unless it is in use: the thread may
// be stuck for good in a read of the folder, and should then hold no inotify instance.
void letGoOfWatch(SharedListing& shared) {
    shared.wakeup.wake();
    if (std::unique_lock lock(shared.watchLock, std::try_to_lock); lock) shared.watch.reset();
}

void startTurn(const std::string& folder, std::shared_ptr<SharedListing> shared);

void listInTurn(const std::string& folder, std::shared_ptr<SharedListing> shared) {
    while (shared) {
        SharedListing& listing = *shared;
        const std::stop_callback onStop(listing.stop.get_token(),
                                        [&listing] { letGoOfWatch(listing); });
        const bool watched = listFolder(listing, folder);
        std::optional<std::shared_ptr<SharedListing>> next =
            listings().next(folder, stopped).second;
        if (!watched) {
            shared = next ? std::move(*next) : nullptr;
            continue;
        }
        if (next) startTurn(folder, std::move(*next));
        return watchFolder(*shared);
    }
}

// Lists `folder` for `shared`, which has its turn, on a thread of its own; when none can be had,
// it fails, and so do those waiting for their turn after it.
void startTurn(const std::string& folder, std::shared_ptr<SharedListing> shared) {
    if (DiskWorkers::start([folder, shared] { listInTurn(folder, shared); })) return;
    for (const auto& refused : listings().takeAll(folder)) fail(*refused, EAGAIN);
}

// Lists `folder` for `shared` now, or once the listings of that folder before it have ended.
void listWhenFree(const std::string& folder, const std::shared_ptr<SharedListing>& shared) {
    const auto arrange = [&shared](Listings::Queue& queue) {
        if (!queue.empty()) // those let go while waiting leave the queue; the one under way stays
            queue.erase(std::remove_if(queue.begin() + 1, queue.end(), stopped), queue.end());
        queue.push_back(shared);
    };
    if (listings().queue(folder, arrange)) startTurn(folder, shared);
}

} // namespace

FolderListing::FolderListing(std::string folder, std::function<void()> changed) {
    const auto shared = std::make_shared<SharedListing>(std::move(changed));
    hold_ = WorkHold<SharedListing>(shared);
    listWhenFree(folder, shared);
}

FolderListing::FolderListing() = default;

FolderListing::FolderListing(FolderListing&& other) noexcept = default;

FolderListing& FolderListing::operator=(FolderListing&& other) noexcept = default;

FolderListing::~FolderListing() = default;

ListingNews FolderListing::take() {
    return hold_.take();
}

} // namespace octavue
