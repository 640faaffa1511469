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

BlockReserve::BlockReserve(std::chrono::milliseconds keepFor)
    : keepFor_(keepFor), releaser_([this](std::stop_token stop) { releaseWhenUnused(stop); }) {}

BlockReserve::~BlockReserve() {
    releaser_.request_stop();
    releaser_.join();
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
    unmap(kept.bytes, kept.mapped);
    return mapAligned(bytes);
}

void BlockReserve::giveBack(Block block) {
    if (!block.bytes) return;
    ::madvise(block.bytes, block.mapped, MADV_FREE);
    Block before;
    {
        const std::lock_guard lock(mutex_);
        before = std::exchange(kept_, block);
        releaseAt_ = std::chrono::steady_clock::now() + keepFor_;
    }
    given_.notify_all();
    unmap(before.bytes, before.mapped);
}

std::size_t BlockReserve::keptBytes() const {
    const std::lock_guard lock(mutex_);
    return kept_.mapped;
}

void BlockReserve::release() {
    const Block kept = takeKept();
    unmap(kept.bytes, kept.mapped);
}

Block BlockReserve::takeKept() {
    const std::lock_guard lock(mutex_);
    return std::exchange(kept_, {});
}

void BlockReserve::releaseWhenUnused(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!kept_.bytes) {
            given_.wait(lock, stop, [this] { return kept_.bytes != nullptr; });
            continue;
        }
        // Until the block is taken or another given back, or its time is up.
        const auto deadline = releaseAt_;
        const std::uint8_t* waitedFor = kept_.bytes;
        given_.wait_until(lock, stop, deadline,
                          [&] { return kept_.bytes != waitedFor || releaseAt_ != deadline; });
        if (kept_.bytes == waitedFor && releaseAt_ == deadline &&
            std::chrono::steady_clock::now() >= deadline) {
            const Block expired = std::exchange(kept_, {});
            lock.unlock();
            unmap(expired.bytes, expired.mapped);
            lock.lock();
        }
    }
}

BlockReserve& BlockReserve::forFiles() {
    // Never destroyed: a reader left running when the program ends may still give its block
    // back.
    static BlockReserve* const reserve = new BlockReserve(std::chrono::seconds(10));
    return *reserve;
}

} // namespace octavue
