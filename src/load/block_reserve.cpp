#include "block_reserve.h"

#include <sys/mman.h>
#include <utility>

namespace octavue {

namespace {

using Block = BlockReserve::Block;
constexpr std::size_t Page = BlockReserve::PageBytes;

std::size_t wholePages(std::size_t size) {
    return (size + Page - 1) / Page * Page;
}

void unmap(std::uint8_t* at, std::size_t bytes) {
    if (at && bytes > 0) ::munmap(at, bytes);
}

// A fresh mapping of `bytes` (whole pages) aligned on a page: a page more is mapped, and what
// lies outside the aligned stretch is given back.
Block mapAligned(std::size_t bytes) {
    const std::size_t asked = bytes + Page;
    void* raw = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return {};
    auto* start = static_cast<std::uint8_t*>(raw);
    const std::size_t lead = (Page - reinterpret_cast<std::uintptr_t>(start) % Page) % Page;
    unmap(start, lead);
    unmap(start + lead + bytes, Page - lead);
    // Advice only: a refusal leaves 4 KiB pages, slower to fault but as good.
    ::madvise(start + lead, bytes, MADV_HUGEPAGE);
    return {start + lead, bytes};
}

} // namespace

Block mapBlock(std::size_t size) {
    return mapAligned(wholePages(size));
}

void unmapBlock(Block block) {
    unmap(block.bytes, block.mapped);
}

BlockReserve::~BlockReserve() {
    release();
}

Block BlockReserve::take(std::size_t size) {
    const std::size_t bytes = wholePages(size);
    const Block kept = takeKept();
    if (kept.mapped >= bytes) {
        unmap(kept.bytes + bytes, kept.mapped - bytes);
        return {kept.bytes, bytes};
    }
    // Too small: the system has it back before the larger block is asked for.
    unmapBlock(kept);
    return mapAligned(bytes);
}

void BlockReserve::giveBack(Block block) {
    if (!block.bytes) return;
    ::madvise(block.bytes, block.mapped, MADV_FREE);
    Block before;
    {
        const std::lock_guard lock(mutex_);
        before = std::exchange(kept_, block);
        keptSince_ = Clock::now();
        if (givenBack_) givenBack_();
    }
    unmapBlock(before);
}

void BlockReserve::whenGivenBack(std::function<void()> givenBack) {
    const std::lock_guard lock(mutex_);
    givenBack_ = std::move(givenBack);
}

std::optional<BlockReserve::Clock::duration> BlockReserve::releaseExpired(Clock::time_point now) {
    Block expired;
    {
        const std::lock_guard lock(mutex_);
        if (!kept_.bytes) return std::nullopt;
        const Clock::time_point due = keptSince_ + keepFor_;
        if (now < due) return due - now;
        expired = std::exchange(kept_, {});
    }
    unmapBlock(expired);
    return std::nullopt;
}

std::size_t BlockReserve::keptBytes() const {
    const std::lock_guard lock(mutex_);
    return kept_.mapped;
}

void BlockReserve::release() {
    unmapBlock(takeKept());
}

Block BlockReserve::takeKept() {
    const std::lock_guard lock(mutex_);
    return std::exchange(kept_, {});
}

} // namespace octavue
