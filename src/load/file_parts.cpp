/*
 * Cuts a file's bytes into a head, a tail and the middle parts between them, and tells from the
 * parts' fill counts whether a range is loaded. The array holds the head, the tail, then the
 * middles in file order.
 */
#include "file_parts.h"

#include "regular_file.h"

#include <algorithm>

namespace octavue {

namespace {

constexpr auto Aligned = std::size_t(RegularFile::DirectAlignment);

} // namespace

FileParts::FileParts(std::size_t size, std::size_t partBytes)
    : size_(size), partBytes_(std::max<std::size_t>(partBytes, 1)),
      headEnd_(std::min(size, EdgeBytes)),
      tailFrom_(std::max(headEnd_, size > EdgeBytes ? (size - EdgeBytes) / Aligned * Aligned : 0)),
      firstMiddle_(headEnd_ / partBytes_) {
    // With headEnd_ 100, tailFrom_ 1000 and partBytes_ 400, 999 / 400 - 0 + 1 gives three middles:
    // 100-400, 400-800 and 800-1000.
    const std::size_t middles =
        tailFrom_ > headEnd_ ? (tailFrom_ - 1) / partBytes_ - firstMiddle_ + 1 : 0;
    count_ = 2 + middles;
    parts_ = std::make_unique<FilePart[]>(count_);
    parts_[0].to = headEnd_;
    parts_[1].from = tailFrom_;
    parts_[1].to = size_;
    for (std::size_t i = 0; i < middles; ++i) {
        const std::size_t k = firstMiddle_ + i;
        parts_[2 + i].from = std::max(headEnd_, k * partBytes_);
        parts_[2 + i].to = std::min(tailFrom_, (k + 1) * partBytes_);
    }
}

const FilePart& FileParts::partAt(std::size_t offset) const {
    if (offset < headEnd_) return parts_[0];
    if (offset >= tailFrom_) return parts_[1];
    return parts_[2 + offset / partBytes_ - firstMiddle_];
}

bool FileParts::holds(std::size_t from, std::size_t to) const {
    to = std::min(to, size_);
    while (from < to) {
        const FilePart& part = partAt(from);
        // Counted from the part's start, not from `from`: `filled` is compared as a length from
        // there.
        const std::size_t needed = std::min(to, part.to) - part.from;
        if (part.filled.load(std::memory_order_acquire) < needed) return false;
        from = part.to;
    }
    return true;
}

} // namespace octavue
