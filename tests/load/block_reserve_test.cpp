#include "block_reserve.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace octavue {
namespace {

using namespace std::chrono_literals;
constexpr std::size_t MiB = std::size_t(1) << 20;
constexpr auto KeepLong = std::chrono::milliseconds(std::chrono::hours(1));

// Whether [at, at + bytes) is mapped in this process: mincore fails with ENOMEM on a range
// that is not.
bool mapped(const std::uint8_t* at, std::size_t bytes) {
    std::vector<unsigned char> pages(bytes / 4096 + 1);
    errno = 0;
    return ::mincore(const_cast<std::uint8_t*>(at), bytes, pages.data()) == 0 || errno != ENOMEM;
}

TEST(BlockReserve, GivesBlocksOfWhole2MiBPagesAlignedOnOne) {
    BlockReserve reserve(KeepLong);
    for (const std::size_t size : {std::size_t(1), 2 * MiB, 2 * MiB + 1, 9 * MiB}) {
        const BlockReserve::Block block = reserve.take(size);
        ASSERT_NE(block.bytes, nullptr) << size;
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
    EXPECT_EQ(reserve.keptBytes(), 0u);
    reserve.giveBack(large);
}

TEST(BlockReserve, OnlyTheLastBlockGivenBackIsKept) {
    BlockReserve reserve(KeepLong);
    const BlockReserve::Block one = reserve.take(2 * MiB);
    const BlockReserve::Block two = reserve.take(4 * MiB);
    reserve.giveBack(one);
    reserve.giveBack(two);
    EXPECT_EQ(reserve.keptBytes(), 4 * MiB);
    EXPECT_FALSE(mapped(one.bytes, one.mapped));
    EXPECT_TRUE(mapped(two.bytes, two.mapped));
}

TEST(BlockReserve, WhatIsKeptGoesBackToTheSystemOnceUnusedForItsTime) {
    BlockReserve reserve(50ms);
    const BlockReserve::Block block = reserve.take(4 * MiB);
    reserve.giveBack(block);
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (reserve.keptBytes() > 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(reserve.keptBytes(), 0u);
    EXPECT_FALSE(mapped(block.bytes, block.mapped));

    // Still at work after the first time is up.
    reserve.giveBack(reserve.take(2 * MiB));
    while (reserve.keptBytes() > 0 && std::chrono::steady_clock::now() < giveUp + 10s)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(reserve.keptBytes(), 0u);
}

TEST(BlockReserve, ReleaseAndTheEndOfTheReserveGiveWhatIsKeptBack) {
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
