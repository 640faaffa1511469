#include "regular_file.h"

#include "app_error.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace octavue {

namespace {

std::int64_t nanoseconds(const struct timespec& time) {
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

RegularFile::RegularFile(const std::string& path) : path_(path) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below anyway.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info = {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd_ >= 0) ::close(fd_);
        throw AppError(formatMessage(messages::CannotOpenFile, {path}));
    }
    opened_ = {.device = info.st_dev,
               .inode = info.st_ino,
               .size = info.st_size,
               .modified = nanoseconds(info.st_mtim),
               .changed = nanoseconds(info.st_ctim)};
}

RegularFile::RegularFile(int openedFd) : fd_(openedFd) {
    struct stat info = {};
    if (::fstat(fd_, &info) == 0) opened_.size = info.st_size;
}

RegularFile::~RegularFile() {
    ::close(fd_);
}

std::int64_t RegularFile::readFully(unsigned char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        // Linux moves at most about 2 GiB per read; the loop also takes short reads.
        const ssize_t got = ::read(fd_, buffer + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw AppError(messages::StreamReadError);
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::int64_t RegularFile::readAt(unsigned char* buffer, std::int64_t count,
                                 std::int64_t offset) const noexcept {
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, static_cast<size_t>(count), offset);
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

namespace {

// cachestat(2), Linux 6.5 on; the C library has no wrapper for it yet.
constexpr long CachestatCall = 451;
struct CachestatRange {
    std::uint64_t offset;
    std::uint64_t length;
};
struct Cachestat {
    std::uint64_t cached, dirty, writeback, evicted, recentlyEvicted;
};

} // namespace

bool RegularFile::inPageCache(std::int64_t offset, std::int64_t count) const noexcept {
    if (count <= 0) return true;
    CachestatRange range{std::uint64_t(offset), std::uint64_t(count)};
    Cachestat counts{};
    if (::syscall(CachestatCall, fd_, &range, &counts, 0) != 0) return true;
    const auto page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    const std::uint64_t first = std::uint64_t(offset) / page;
    const std::uint64_t last = (std::uint64_t(offset) + std::uint64_t(count) - 1) / page;
    return counts.cached >= last - first + 1;
}

std::unique_ptr<RegularFile> RegularFile::reopenPastCache() const {
    // Through /proc, the very file open here, even if its name now leads elsewhere.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_DIRECT);
    if (fd < 0) return nullptr;
    return std::unique_ptr<RegularFile>(new RegularFile(fd));
}

bool RegularFile::changedSinceOpen() const {
    // A path gone, or that names no file any more, has no other version to read.
    struct stat named = {}, now = {};
    if (path_.empty() || ::stat(path_.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
        ::fstat(fd_, &now) != 0)
        return false;
    const Version version{.device = named.st_dev,
                          .inode = named.st_ino,
                          .size = now.st_size,
                          .modified = nanoseconds(now.st_mtim),
                          .changed = nanoseconds(now.st_ctim)};
    return version != opened_;
}

bool RegularFile::isPseudoFile() const {
    struct statfs system = {};
    if (::fstatfs(fd_, &system) != 0) return false;
    return system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC;
}

} // namespace octavue
