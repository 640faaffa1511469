#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace octavue {

// The bytes at each end of a file that its readers take before any other: the viewer's first
// and last pages lie there, and reads past the cache need whole aligned blocks.
inline constexpr std::size_t EdgeBytes = std::size_t(64) << 10;

// A stretch of a file that one reader reads from its start on; `filled` bytes of it are in. A
// reader stores `filled` once the bytes are in place (release), so that whoever loads it
// (acquire) may read them.
struct FilePart {
    std::size_t from = 0;
    std::size_t to = 0;
    std::atomic<std::size_t> filled{0};
};

// How a file of `size` bytes is cut for its readers, in the order they take the parts: its first
// EdgeBytes, its last EdgeBytes (from a multiple of 4 KiB), then the rest from the start on, in
// parts that end on multiples of `partBytes`, so that each reader fills pages of its own. Every
// byte lies in one part; a part may be empty.
class FileParts {
  public:
    FileParts(std::size_t size, std::size_t partBytes);

    std::size_t count() const { return count_; }
    FilePart& operator[](std::size_t index) { return parts_[index]; }
    const FilePart& operator[](std::size_t index) const { return parts_[index]; }

    // True when every byte of [from, to) is in (filled), as far as the file goes.
    bool holds(std::size_t from, std::size_t to) const;

  private:
    const FilePart& partAt(std::size_t offset) const; // offset < size

    std::size_t size_;
    std::size_t partBytes_;
    std::size_t headEnd_;
    std::size_t tailFrom_;
    std::size_t firstMiddle_; // the multiple of partBytes that the first middle part is in
    std::size_t count_;
    std::unique_ptr<FilePart[]> parts_;
};

} // namespace octavue
