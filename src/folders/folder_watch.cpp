/*
 * Turns inotify's events into one outcome for each burst. The constructor opens the descriptor,
 * watchEntries widens its watch, and next() alternates between waitFor, which polls it together
 * with `wake`, and readEvents, which empties the queue. Only whether the watch ended is kept from
 * the events, not which entry changed.
 */
#include "folder_watch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace octavue {
namespace {

using Clock = std::chrono::steady_clock;

// IN_ONLYDIR is no event: it makes adding the watch fail on a path that is not a folder.
constexpr std::uint32_t Names = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t Entries = IN_ATTRIB | IN_CLOSE_WRITE;
// After these the watch tells nothing more: the folder is gone from where it was watched.
constexpr std::uint32_t Ending = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

int openWatch(const std::string& folder) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && inotify_add_watch(fd, folder.c_str(), Names) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Milliseconds from now to `deadline`, rounded up so that the wait never ends before it.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // A deadline already past must give 0, since poll takes a negative timeout as no limit.
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

FolderWatch::FolderWatch(const std::string& folder) : fd_(openWatch(folder)) {}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) close(fd_);
}

void FolderWatch::watchEntries(const std::string& folder) {
    // Without IN_MASK_ADD the new mask would replace the one already set on the folder.
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), Names | Entries | IN_MASK_ADD);
}

FolderWatch::Outcome FolderWatch::next(int wake) {
    if (fd_ < 0 || wake < 0) return Outcome::Over;
    std::optional<Clock::time_point> first, last;
    bool gone = false;
    for (;;) {
        // No limit before the first change. With changes at 0, 100, 200, 300 and 400 ms, the wait
        // ends at 500 (AtMost), not 550 (Quiet).
        const int timeout =
            first ? millisecondsUntil(std::min(*last + Quiet, *first + AtMost)) : -1;
        switch (waitFor(wake, timeout)) {
        case Ready::Woken:
        case Ready::Failed:
            return Outcome::Over;
        case Ready::Timeout:
            return gone ? Outcome::Gone : Outcome::Changed;
        case Ready::Changes:
            // readEvents comes first so that it still runs once `gone` is true; unread events
            // would make poll return at once.
            gone = readEvents() || gone;
            last = Clock::now();
            if (!first) first = last;
            break;
        }
    }
}

FolderWatch::Ready FolderWatch::waitFor(int wake, int timeoutMs) const {
    pollfd fds[2] = {{.fd = fd_, .events = POLLIN, .revents = 0},
                     {.fd = wake, .events = POLLIN, .revents = 0}};
    int ready = 0;
    do ready = poll(fds, 2, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready < 0) return Ready::Failed;
    // Being woken wins over changes that are ready too.
    if (fds[1].revents != 0) return Ready::Woken;
    if ((fds[0].revents & POLLIN) != 0) return Ready::Changes;
    return fds[0].revents != 0 ? Ready::Failed : Ready::Timeout;
}

bool FolderWatch::readEvents() {
    alignas(inotify_event) char buffer[8192];
    bool ending = false;
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // EAGAIN is the usual way out: the descriptor does not block, and its queue is empty.
        // Other errors count as the watch's end.
        if (got <= 0) return ending || (got < 0 && errno != EAGAIN);
        for (std::size_t at = 0; at + sizeof(inotify_event) <= std::size_t(got);) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            ending = ending || (event.mask & Ending) != 0;
            // Events vary in length: `len` counts the name after the header, with its padding.
            at += sizeof event + event.len;
        }
    }
}

} // namespace octavue
