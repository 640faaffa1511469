#include "path_lookup.h"

#include "disk_workers.h"
#include "folder_path.h"
#include "news_box.h"
#include "turns.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace octavue {

struct SharedLookup : WorkShare<std::optional<PathAnswer>> {
    using WorkShare::WorkShare;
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

// The paths looked at in each folder, in turn, each with the lookups waiting for its answer: one
// thread a folder, however many names are looked up there while its disk does not answer; a
// path looked at again takes the answer of its look.
using Waiting = std::vector<std::shared_ptr<SharedLookup>>;
using Look = std::pair<std::string, Waiting>;
using Looks = Turns<std::string, Look>;

Looks& looks() {
    static Looks* const made = new Looks; // never destroyed: see Turns
    return *made;
}

bool allLetGo(const Look& look) {
    return std::ranges::all_of(look.second,
                               [](const auto& shared) { return shared->stop.stop_requested(); });
}

// Hands `answer` to every lookup waiting for the look under way in `folder` and not let go.
// The next path to look at there, skipping those whose lookups have all been let go; none when
// the folder's turns are over.
std::optional<std::string> land(const std::string& folder, const PathAnswer& answer) {
    auto [landed, next] = looks().next(folder, allLetGo);
    for (const auto& shared : landed.second)
        if (!shared->stop.stop_requested())
            shared->news.post([&](std::optional<PathAnswer>& slot) { slot = answer; });
    if (!next) return std::nullopt;
    return next->first;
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
    const auto stopped = [&folder] { return looks().underWay(folder, allLetGo); };
    std::optional<std::string> next = std::move(path);
    while (next) next = land(folder, lookAt(*next, stopped));
}

} // namespace

PathLookup::PathLookup(std::string path, std::function<void()> answered) {
    const auto shared = std::make_shared<SharedLookup>(std::move(answered));
    hold_ = WorkHold<SharedLookup>(shared);
    const std::string folder = parentFolder(path);
    const auto arrange = [&](Looks::Queue& queue) {
        const auto same = std::ranges::find(queue, path, &Look::first);
        if (same == queue.end())
            queue.emplace_back(path, Waiting{shared});
        else
            same->second.push_back(shared); // answered with its look
    };
    if (!looks().queue(folder, arrange)) return; // looked at once those before it are done
    if (DiskWorkers::start([folder, path] { lookUpIn(folder, path); })) return;
    // No thread: this look, and any queued behind it meanwhile, are answered at once.
    const PathAnswer refused{.kind = PathKind::Missing, .error = EAGAIN, .nearestFolder = {}};
    bool more = true;
    while (more) more = land(folder, refused).has_value();
}

PathLookup::PathLookup() = default;

PathLookup::PathLookup(PathLookup&& other) noexcept = default;

PathLookup& PathLookup::operator=(PathLookup&& other) noexcept = default;

PathLookup::~PathLookup() = default;

std::optional<PathAnswer> PathLookup::take() {
    return hold_.take();
}

} // namespace octavue
