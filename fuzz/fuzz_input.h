#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace octavue::fuzzing {

// Reads a fuzzer's input from the front; past its end, every read gives zeros, so that any
// input, however short, makes a case.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    bool done() const { return at_ == bytes_.size(); }
    std::uint8_t byte() { return done() ? 0 : bytes_[at_++]; }
    // Four bytes, least significant first.
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t(byte()) << (8 * i);
        return value;
    }
    // The next `count` bytes, fewer at the end.
    std::span<const std::uint8_t> take(std::size_t count) {
        count = std::min(count, bytes_.size() - at_);
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }
    std::span<const std::uint8_t> rest() { return take(bytes_.size() - at_); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

} // namespace octavue::fuzzing
