#pragma once

#include "work_hold.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace octavue {

struct SharedLookup; // what a lookup's thread shares with its owner

// What is at a path, following links.
enum class PathKind {
    Missing, // its status could not be had: `error` says why (ENOENT: nothing is there)
    Folder,
    Other,
};

struct PathAnswer {
    PathKind kind = PathKind::Missing;
    int error = 0;
    // The path itself when it is a folder, else the nearest folder above it that exists ("/"
    // at worst for an absolute path); "" when the look could not be made.
    std::string nearestFolder;
};

// One look at a path off the caller's thread, on a detached one: its status, and for one that
// is no folder, the nearest folder above it, so that the caller never waits on a mount that does
// not answer. The paths of one folder are looked at in turn by one thread: a lookup of another name
// there waits for the looks before it, and a lookup of a path whose look is under way or waiting
// takes that look's answer. Letting go of this object never waits for the thread: the answer is
// then dropped, and a look stuck in the file system is left to end alone.
class PathLookup {
  public:
    PathLookup(); // looks at nothing
    // Starts looking at `path` (its bytes as they are). `answered` is called once, on the
    // lookup's thread and under its lock, when the answer has come: it should only pass the
    // notice on. When no thread can be had (DiskWorkers), the answer is at once: Missing, with
    // EAGAIN and no nearest folder.
    PathLookup(std::string path, std::function<void()> answered);
    PathLookup(PathLookup&& other) noexcept;
    PathLookup& operator=(PathLookup&& other) noexcept;
    ~PathLookup();

    // The answer once it has come, the first time it is asked for.
    std::optional<PathAnswer> take();

  private:
    WorkHold<SharedLookup> hold_;
};

} // namespace octavue
