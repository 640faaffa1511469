#include "folder_lister.h"

#include "batch_pace.h"
#include "entry_status.h"
#include "folder_names.h"
#include "folder_watch.h"
#include "news_box.h"
#include "wakeup.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace octavue {

struct SharedListing {
    explicit SharedListing(std::function<void()> changed) : news(std::move(changed)) {}

    NewsBox<ListingNews> news;
    std::atomic<bool> stop{false};
    Wakeup wakeup; // wakes the watch when the owner lets go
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
    while (!shared.stop) {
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
        if (shared.stop) return false;
        FolderEntry entry{.name = std::move(kept[i])}; // the name's last use here
        readStatus(fd, entry);
        batch.emplace_back(i, std::move(entry));
        if (pace.due(batch.size(), Clock::now())) handOut(false);
    }
    handOut(true);
    return true;
}

void watchFolder(SharedListing& shared, FolderWatch& watch) {
    for (;;) {
        const FolderWatch::Outcome outcome = watch.next(shared.wakeup.fd());
        if (outcome == FolderWatch::Outcome::Over || shared.stop) return;
        shared.news.post([](ListingNews& news) { news.changedOnDisk = true; });
        if (outcome == FolderWatch::Outcome::Gone) return;
    }
}

void listAndWatch(SharedListing& shared, const std::string& folder) {
    // Watched first, so that a change while the folder is listed is told once it is; the
    // entries' own changes only once the names are out (see watchEntries).
    FolderWatch watch(folder);
    if (shared.stop) return;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(shared, errno);
    std::vector<std::string> names;
    bool listed = handOutNames(shared, fd, names);
    if (listed) watch.watchEntries(folder);
    listed = listed && !shared.stop && handOutStatuses(shared, fd, names);
    close(fd);
    names = {};
    if (listed) watchFolder(shared, watch);
}

} // namespace

FolderListing::FolderListing(std::string folder, std::function<void()> changed)
    : shared_(std::make_shared<SharedListing>(std::move(changed))) {
    try {
        std::thread([shared = shared_, folder = std::move(folder)] {
            listAndWatch(*shared, folder);
        }).detach();
    } catch (const std::system_error&) {
        fail(*shared_, EAGAIN);
    }
}

FolderListing& FolderListing::operator=(FolderListing&& other) noexcept {
    if (this != &other) {
        letGo();
        shared_ = std::move(other.shared_);
    }
    return *this;
}

FolderListing::~FolderListing() {
    letGo();
}

void FolderListing::letGo() {
    if (!shared_) return;
    shared_->stop = true;
    shared_->news.close();
    shared_->wakeup.wake();
    shared_.reset();
}

ListingNews FolderListing::take() {
    return shared_ ? shared_->news.take() : ListingNews{};
}

} // namespace octavue
