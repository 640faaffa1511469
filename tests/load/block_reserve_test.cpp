/*
 * Checks the life of memory blocks that a BlockReserve lends, takes back, keeps for a while and
 * returns to the system, and of the file blocks mappedFileBlock builds on it. The tests look from
 * two sides: keptBytes tells what the reserve holds idle, and mapped asks the kernel whether an
 * address range still exists. Pointers to blocks already given back serve only as addresses there
 * and are never read through.
 */
#include "block_reserve.h"
#include "file_block.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace octavue {
namespace {

using namespace std::chrono_literals;
constexpr std::size_t MiB = std::size_t(1) << 20;
// Far longer than a test runs, so no block leaves the reserve because its time is up.
constexpr auto KeepLong = std::chrono::milliseconds(std::chrono::hours(1));

// Whether [at, at + bytes) is mapped in this process: mincore fails with ENOMEM on a range
// that is not.
bool mapped(const std::uint8_t* at, std::size_t bytes) {
    // mincore fills one byte per page; the extra one covers a last partial page.
    std::vector<unsigned char> pages(bytes / 4096 + 1);
    errno = 0;
    // One missing page is enough for ENOMEM, so false does not prove the whole range gone. Other
    // errors count as mapped.
    return ::mincore(const_cast<std::uint8_t*>(at), bytes, pages.data()) == 0 || errno != ENOMEM;
}

TEST(BlockReserve, GivesBlocksOfWhole2MiBPagesAlignedOnOne) {
    BlockReserve reserve(KeepLong);
    for (const std::size_t size : {std::size_t(1), 2 * MiB, 2 * MiB + 1, 9 * MiB}) {
        const BlockReserve::Block block = reserve.take(size);
        ASSERT_NE(block.bytes, nullptr) << size;
        // Rounds up to whole 2 MiB: 2 MiB stays as it is, 2 MiB + 1 gives 4 MiB, and 9 MiB gives
        // 10 MiB.
        EXPECT_EQ(block.mapped, (size + 2 * MiB - 1) / (2 * MiB) * (2 * MiB)) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.bytes) % (2 * MiB), 0u) << size;
        std::memset(block.bytes, 0x5A, block.mapped); // the whole block is writable
        reserve.giveBack(block);
    }
}

TEST(BlockReserve, ABlockGivenBackIsTakenAgainAndWhatTheLoadDoesNotNeedGoesBack) {
    BlockReserve reserve(KeepLong);
    const BlockReserve::Block first = reserve.take(9 * MiB);
    reserve.giveBack(first);
    EXPECT_EQ(reserve.keptBytes(), 10 * MiB);

    // 3 MiB rounds up to 4, cut from the start of the 10 MiB kept; the other 6 are unmapped, not
    // kept.
    const BlockReserve::Block second = reserve.take(3 * MiB);
    EXPECT_EQ(second.bytes, first.bytes);
    EXPECT_EQ(second.mapped, 4 * MiB);
    EXPECT_EQ(reserve.keptBytes(), 0u);
    EXPECT_TRUE(mapped(second.bytes, second.mapped));
    EXPECT_FALSE(mapped(first.bytes + 4 * MiB, 6 * MiB)) << "the rest is still held";
    reserve.giveBack(second);
}

TEST(BlockReserve, ABlockTooSmallGoesBackBeforeALargerOneIsMade) {
    BlockReserve reserve(KeepLong);
    const BlockReserve::Block small = reserve.take(2 * MiB);
    reserve.giveBack(small);
    const BlockReserve::Block large = reserve.take(8 * MiB);
    ASSERT_NE(large.bytes, nullptr);
    EXPECT_EQ(large.mapped, 8 * MiB);
    // Asking mapped about the small block would prove nothing, since the large one may lie at the
    // same address.
    EXPECT_EQ(reserve.keptBytes(), 0u);
    reserve.giveBack(large);
}

TEST(BlockReserve, OnlyTheLastBlockGivenBackIsKept) {
    BlockReserve reserve(KeepLong);
    const BlockReserve::Block one = reserve.take(2 * MiB);
    // Taken while the first is still lent, so the two are separate blocks.
    const BlockReserve::Block two = reserve.take(4 * MiB);
    reserve.giveBack(one);
    reserve.giveBack(two);
    EXPECT_EQ(reserve.keptBytes(), 4 * MiB);
    EXPECT_FALSE(mapped(one.bytes, one.mapped));
    EXPECT_TRUE(mapped(two.bytes, two.mapped));
}

TEST(BlockReserve, WhatIsKeptGoesBackToTheSystemOnceUnusedForItsTime) {
    constexpr auto KeepFor = std::chrono::milliseconds(std::chrono::seconds(10));
    BlockReserve reserve(KeepFor);
    EXPECT_EQ(reserve.releaseExpired(), std::nullopt) << "nothing kept, nothing to time";

    const BlockReserve::Block block = reserve.take(4 * MiB);
    reserve.giveBack(block);
    // Read after giveBack, so the reserve's own start time is no later: 4 s on, at most 6 of the
    // 10 s are left. Passing times in spares the test the wait.
    const auto givenBack = BlockReserve::Clock::now();
    const auto left = reserve.releaseExpired(givenBack + 4s);
    ASSERT_TRUE(left.has_value());
    EXPECT_GT(*left, 5s);
    EXPECT_LE(*left, 6s);
    EXPECT_EQ(reserve.keptBytes(), 4 * MiB);

    // Given back again: its time starts over.
    reserve.giveBack(reserve.take(2 * MiB));
    const auto givenAgain = BlockReserve::Clock::now();
    // The second giving back came after givenBack, so less than 10 s has passed since then.
    EXPECT_TRUE(reserve.releaseExpired(givenBack + KeepFor - 1ms).has_value());
    EXPECT_EQ(reserve.keptBytes(), 2 * MiB);
    EXPECT_EQ(reserve.releaseExpired(givenAgain + KeepFor), std::nullopt);
    EXPECT_EQ(reserve.keptBytes(), 0u);
    EXPECT_FALSE(mapped(block.bytes, 2 * MiB));
}

// The owner hears of each block given back, whatever the thread, until it stops listening.
TEST(BlockReserve, ItsOwnerIsToldOfEachBlockGivenBack) {
    BlockReserve reserve(KeepLong);
    // Atomic because the listener runs on the thread that gives the block back.
    std::atomic<int> told = 0;
    reserve.whenGivenBack([&] { ++told; });
    reserve.giveBack(reserve.take(1));
    std::thread([&] { reserve.giveBack(reserve.take(1)); }).join();
    reserve.giveBack({}); // nothing given back
    EXPECT_EQ(told, 2);
    reserve.whenGivenBack({});
    reserve.giveBack(reserve.take(1));
    EXPECT_EQ(told, 2);
}

// A reader may free its block after the reserve that lent it is gone (the program ending
// during a load): the block then goes to the system.
TEST(BlockReserve, ABlockOutlivingItsReserveGoesToTheSystem) {
    auto reserve = std::make_shared<BlockReserve>(KeepLong);
    FileBlock lent = mappedFileBlock(3 * MiB, reserve);
    ASSERT_NE(lent, nullptr);
    // Kept apart because reset empties lent, and the address is still needed to ask about the
    // mapping.
    const std::uint8_t* const at = lent.get();
    lent.reset();
    EXPECT_EQ(reserve->keptBytes(), 4 * MiB) << "back to the reserve that lent it";

    lent = mappedFileBlock(MiB, reserve);
    EXPECT_EQ(lent.get(), at) << "lent again";
    reserve.reset();
    // The end of the reserve must not unmap a block still lent; 1 MiB was asked for, so 2 MiB are
    // mapped.
    ASSERT_TRUE(mapped(at, 2 * MiB));
    lent.reset();
    EXPECT_FALSE(mapped(at, 2 * MiB));

    FileBlock unlent = mappedFileBlock(MiB, nullptr);
    ASSERT_NE(unlent, nullptr);
    const std::uint8_t* const fresh = unlent.get();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fresh) % (2 * MiB), 0u);
    unlent.reset();
    EXPECT_FALSE(mapped(fresh, 2 * MiB));
}

TEST(BlockReserve, ReleaseAndTheEndOfTheReserveGiveWhatIsKeptBack) {
    // Optional, so that the reserve can be destroyed in mid-test and its block checked afterwards.
    std::optional<BlockReserve> reserve(std::in_place, KeepLong);
    const BlockReserve::Block one = reserve->take(2 * MiB);
    reserve->giveBack(one);
    reserve->release();
    EXPECT_EQ(reserve->keptBytes(), 0u);
    EXPECT_FALSE(mapped(one.bytes, one.mapped));

    const BlockReserve::Block two = reserve->take(2 * MiB);
    reserve->giveBack(two);
    reserve.reset();
    EXPECT_FALSE(mapped(two.bytes, two.mapped));
}

} // namespace
} // namespace octavue
