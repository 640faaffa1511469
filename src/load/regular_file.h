#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace octavue {

// A file opened for reading, closed when this goes out of scope. Only regular files open:
// a directory, FIFO, socket or device is refused at once, and opening never blocks.
class RegularFile {
  public:
    // Throws AppError "Impossible d'ouvrir le fichier <path>" when the file cannot be opened.
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    std::int64_t size() const { return opened_.size; }

    // Reads until `count` bytes are in `buffer` or the file ends; returns the bytes read.
    // Throws AppError "Erreur de lecture du flux" on a read error.
    std::int64_t readFully(unsigned char* buffer, std::int64_t count);

    // One pread of up to `count` bytes at `offset`, leaving the file position alone, so that
    // several threads may read their own parts at once. Returns the bytes read, 0 at the end
    // of the file, or -1 on a read error.
    std::int64_t readAt(unsigned char* buffer, std::int64_t count,
                        std::int64_t offset) const noexcept;

    // True when the kernel's page cache holds every page of [offset, offset + count), so that
    // reading them is a copy from memory. False when some must come from the disk, and true
    // when the system cannot tell (a read then goes through the cache as usual).
    bool inPageCache(std::int64_t offset, std::int64_t count) const noexcept;

    // The same file opened again to read past the page cache (O_DIRECT): the disk then writes
    // straight into the caller's memory, and the system keeps no second copy of the file.
    // Null when the file system does not allow it. Its reads take an offset, count and buffer
    // aligned on DirectAlignment; any other read may fail with -1.
    std::unique_ptr<RegularFile> reopenPastCache() const;
    static constexpr std::int64_t DirectAlignment = 4096;

    // True for a file of the kernel's own (procfs, sysfs): its size says nothing of what it
    // holds, which shows only by reading it to its end.
    bool isPseudoFile() const;

    // Whether the file may have changed since it was opened: its size, its times of last
    // change or last write are no longer those of the opening, or its path now names another
    // file (one written anew and renamed over it). A write in the same tick of the system's
    // clock as the opening leaves the times as they were, and is not seen.
    bool changedSinceOpen() const;
    // The path it was opened by ("" when opened again past the cache).
    const std::string& path() const { return path_; }

  private:
    explicit RegularFile(int openedFd); // takes the descriptor of a regular file

    // What tells one version of the file from another.
    struct Version {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0, changed = 0; // nanoseconds since 1970
        bool operator==(const Version&) const = default;
    };

    int fd_ = -1;
    std::string path_;
    Version opened_;
};

} // namespace octavue
