#include "path_lookup.h"

#include "disk_workers.h"
#include "folder_path.h"
#include "news_box.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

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

// The looks at each path under way, each with the lookups waiting for its answer: one thread a
// path, however often it is looked at again while its disk does not answer.
struct Flights {
    std::mutex lock;
    std::map<std::string, std::vector<std::shared_ptr<SharedLookup>>> waiting;
};

// Never destroyed: a thread stuck on a dead disk may come back to it after the program's end.
Flights& flights() {
    static Flights* const made = new Flights;
    return *made;
}

// Whether every lookup waiting for the look at `path` has been let go.
bool allLetGo(const std::string& path) {
    Flights& all = flights();
    const std::lock_guard lock(all.lock);
    return std::ranges::all_of(all.waiting.at(path),
                               [](const auto& shared) { return bool(shared->stop); });
}

// Hands `answer` to every lookup waiting for the look at `path` and not let go; the look ends.
void land(const std::string& path, const PathAnswer& answer) {
    std::vector<std::shared_ptr<SharedLookup>> waiting;
    {
        Flights& all = flights();
        const std::lock_guard lock(all.lock);
        const auto at = all.waiting.find(path);
        waiting = std::move(at->second);
        all.waiting.erase(at);
    }
    for (const auto& shared : waiting)
        if (!shared->stop)
            shared->answer.post([&](std::optional<PathAnswer>& slot) { slot = answer; });
}

// Walks up from `path` to the first folder that exists; empty when stopped on the way.
std::string nearestFolderAbove(const std::string& path, const std::function<bool()>& stopped) {
    std::string folder = parentFolder(path);
    while (!stopped() && statusOf(folder).kind != PathKind::Folder) {
        std::string above = parentFolder(folder);
        if (above == folder) break; // "/" or "." that is not there: nothing above to try
        folder = std::move(above);
    }
    return stopped() ? std::string() : folder;
}

void lookUp(const std::string& path) {
    const auto stopped = [&path] { return allLetGo(path); };
    PathAnswer answer = statusOf(path);
    if (!stopped())
        answer.nearestFolder =
            answer.kind == PathKind::Folder ? path : nearestFolderAbove(path, stopped);
    land(path, answer);
}

} // namespace

PathLookup::PathLookup(std::string path, std::function<void()> answered)
    : shared_(std::make_shared<SharedLookup>(std::move(answered))) {
    {
        Flights& all = flights();
        const std::lock_guard lock(all.lock);
        auto [at, first] = all.waiting.try_emplace(path);
        at->second.push_back(shared_);
        if (!first) return; // answered with the look under way
    }
    if (DiskWorkers::start([path] { lookUp(path); })) return;
    land(path, {.kind = PathKind::Missing, .error = EAGAIN, .nearestFolder = {}});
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
