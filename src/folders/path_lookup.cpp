#include "path_lookup.h"

#include "disk_workers.h"
#include "folder_path.h"
#include "news_box.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>

namespace octavue {

struct SharedLookup {
    explicit SharedLookup(std::function<void()> answered) : answer(std::move(answered)) {}

    NewsBox<std::optional<PathAnswer>> answer;
    std::atomic<bool> stop{false};
};

namespace {

PathAnswer statusOf(const std::string& path) {
    PathAnswer answer;
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        answer.error = errno;
    else
        answer.kind = S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
    return answer;
}

// Walks up from `path` to the first folder that exists; empty when stopped on the way.
std::string nearestFolderAbove(const std::string& path, const std::atomic<bool>& stop) {
    std::string folder = parentFolder(path);
    while (!stop && statusOf(folder).kind != PathKind::Folder) {
        std::string above = parentFolder(folder);
        if (above == folder) break; // "/" or "." that is not there: nothing above to try
        folder = std::move(above);
    }
    return stop ? std::string() : folder;
}

void lookUp(SharedLookup& shared, const std::string& path) {
    PathAnswer answer = statusOf(path);
    if (shared.stop) return;
    answer.nearestFolder =
        answer.kind == PathKind::Folder ? path : nearestFolderAbove(path, shared.stop);
    if (shared.stop) return;
    shared.answer.post([&](std::optional<PathAnswer>& slot) { slot = std::move(answer); });
}

} // namespace

PathLookup::PathLookup(std::string path, std::function<void()> answered)
    : shared_(std::make_shared<SharedLookup>(std::move(answered))) {
    if (DiskWorkers::start([shared = shared_, path] { lookUp(*shared, path); })) return;
    shared_->answer.post([](std::optional<PathAnswer>& slot) {
        slot = PathAnswer{.kind = PathKind::Missing, .error = EAGAIN, .nearestFolder = {}};
    });
}

PathLookup& PathLookup::operator=(PathLookup&& other) noexcept {
    if (this != &other) {
        letGo();
        shared_ = std::move(other.shared_);
    }
    return *this;
}

PathLookup::~PathLookup() {
    letGo();
}

void PathLookup::letGo() {
    if (!shared_) return;
    shared_->stop = true;
    shared_->answer.close();
    shared_.reset();
}

std::optional<PathAnswer> PathLookup::take() {
    return shared_ ? shared_->answer.take() : std::nullopt;
}

} // namespace octavue
