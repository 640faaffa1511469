/*
 * Opens a regular file read-only and reads it through one descriptor, held until destruction.
 * Sequential reads advance the descriptor's position, while positioned reads leave it alone. The
 * size is taken once, at opening, and later reads do not update it.
 */
#include "regular_file.h"

#include "app_error.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace octavue {

RegularFile::RegularFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below anyway.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        if (fd_ >= 0) ::close(fd_);
        throw AppError(formatMessage(messages::CannotOpenFile, path));
    }
    size_ = info.st_size;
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
        // The file ended early: asking for 100 bytes with 60 left returns 60, without an error.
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

bool RegularFile::isPseudoFile() const {
    struct statfs system {};
    // When the file system cannot be queried, the file counts as an ordinary one.
    if (::fstatfs(fd_, &system) != 0) return false;
    return system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC;
}

} // namespace octavue
