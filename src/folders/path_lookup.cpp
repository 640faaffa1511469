#include "path_lookup.h"

#include "disk_workers.h"
#include "folder_path.h"
#include "news_box.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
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

// The paths to look at in each folder, in turn: the first is being looked at, each with the
// lookups waiting for its answer. One thread a folder, however many names are looked up there
// while its disk does not answer; a path looked at again takes the answer of its look.
struct Flights {
    using Waiting = std::vector<std::shared_ptr<SharedLookup>>;
    std::mutex lock;
    std::map<std::string, std::deque<std::pair<std::string, Waiting>>> byFolder;
};

// Never destroyed: a thread stuck on a dead disk may come back to it after the program's end.
Flights& flights() {
    static Flights* const made = new Flights;
    return *made;
}

bool letGo(const Flights::Waiting& waiting) {
    return std::ranges::all_of(waiting, [](const auto& shared) { return bool(shared->stop); });
}

// Whether every lookup waiting for the look under way in `folder` has been let go.
bool allLetGo(const std::string& folder) {
    Flights& all = flights();
    const std::lock_guard lock(all.lock);
    return letGo(all.byFolder.at(folder).front().second);
}

// Hands `answer` to every lookup waiting for the look under way in `folder` and not let go.
// The next path to look at there, skipping those whose lookups have all been let go; none when
// the folder's turns are over.
std::optional<std::string> land(const std::string& folder, const PathAnswer& answer) {
    Flights::Waiting waiting;
    std::optional<std::string> next;
    {
        Flights& all = flights();
        const std::lock_guard lock(all.lock);
        auto& turns = all.byFolder.at(folder);
        waiting = std::move(turns.front().second);
        turns.pop_front();
        while (!turns.empty() && letGo(turns.front().second)) turns.pop_front();
        if (turns.empty())
            all.byFolder.erase(folder);
        else
            next = turns.front().first;
    }
    for (const auto& shared : waiting)
        if (!shared->stop)
            shared->answer.post([&](std::optional<PathAnswer>& slot) { slot = answer; });
    return next;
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

PathAnswer lookAt(const std::string& path, const std::function<bool()>& stopped) {
    PathAnswer answer = statusOf(path);
    if (!stopped())
        answer.nearestFolder =
            answer.kind == PathKind::Folder ? path : nearestFolderAbove(path, stopped);
    return answer;
}

// Looks at the paths of `folder` in turn, starting with `path`.
void lookUpIn(const std::string& folder, std::string path) {
    const auto stopped = [&folder] { return allLetGo(folder); };
    for (std::optional<std::string> next = path; next; next = land(folder, lookAt(*next, stopped)))
        ;
}

} // namespace

PathLookup::PathLookup(std::string path, std::function<void()> answered)
    : shared_(std::make_shared<SharedLookup>(std::move(answered))) {
    const std::string folder = parentFolder(path);
    {
        Flights& all = flights();
        const std::lock_guard lock(all.lock);
        auto [at, first] = all.byFolder.try_emplace(folder);
        auto& turns = at->second;
        const auto same =
            std::ranges::find(turns, path, [](const auto& turn) { return turn.first; });
        if (same != turns.end()) { // answered with its look
            same->second.push_back(shared_);
            return;
        }
        turns.emplace_back(path, Flights::Waiting{shared_});
        if (!first) return; // looked at once the looks before it in its folder are done
    }
    if (DiskWorkers::start([folder, path] { lookUpIn(folder, path); })) return;
    // No thread: this look, and any queued behind it meanwhile, are answered at once.
    const PathAnswer refused{.kind = PathKind::Missing, .error = EAGAIN, .nearestFolder = {}};
    while (land(folder, refused))
        ;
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
