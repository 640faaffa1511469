#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace octavue {

// Memory for the blocks that hold large files: mappings aligned on 2 MiB and backed by 2 MiB
// pages. The last block given back is kept for a while, its pages left for the kernel to take
// back whenever it needs them (MADV_FREE). A load in the meantime reuses them: the kernel then
// has no fresh pages to clear, which is most of the time a file in the page cache takes to
// load (a third less, bench/README.md). What a load does not need of a kept block goes back to
// the system at once; the whole block goes back once it has been kept `keepFor` unused, when
// its owner, told of each block given back, calls releaseExpired(): the reserve has no thread
// of its own.
// Every member may be called from any thread: a reader may give its block back late.
class BlockReserve {
  public:
    using Clock = std::chrono::steady_clock;

    explicit BlockReserve(std::chrono::milliseconds keepFor) : keepFor_(keepFor) {}
    ~BlockReserve(); // gives what it keeps back to the system
    BlockReserve(const BlockReserve&) = delete;
    BlockReserve& operator=(const BlockReserve&) = delete;

    struct Block {
        std::uint8_t* bytes = nullptr; // null when the memory cannot be had
        std::size_t mapped = 0;        // what to give back
    };

    // A block of at least `size` bytes (size > 0), rounded up to whole 2 MiB pages. Its
    // contents are left as they are: the caller overwrites them.
    Block take(std::size_t size);
    // Takes back a block from take(); it is kept, and the one kept before goes to the system.
    void giveBack(Block block);

    // Has `givenBack` called each time a block is given back, on the thread that gives it back
    // and under the reserve's lock: it should only pass the news on, to the owner that times
    // the block. An empty function stops the calls: once this returns, the function given
    // before is not called any more.
    void whenGivenBack(std::function<void()> givenBack);

    // Gives the kept block to the system if it has been kept `keepFor` by `now`. Returns how
    // long the block still kept has left, none when nothing is kept.
    std::optional<Clock::duration> releaseExpired(Clock::time_point now = Clock::now());

    // Bytes kept now, not in use.
    std::size_t keptBytes() const;
    // Gives what is kept to the system now.
    void release();

    static constexpr std::size_t PageBytes = std::size_t(2) << 20;

  private:
    Block takeKept(); // empties the reserve, returning what it held

    const std::chrono::milliseconds keepFor_;
    mutable std::mutex mutex_;
    Block kept_;                      // guarded by mutex_
    Clock::time_point keptSince_{};   // guarded by mutex_
    std::function<void()> givenBack_; // guarded by mutex_
};

// A fresh block of at least `size` bytes (size > 0) as take() makes it, and its end: for a
// block that no reserve lends or takes back.
BlockReserve::Block mapBlock(std::size_t size);
void unmapBlock(BlockReserve::Block block);

} // namespace octavue
