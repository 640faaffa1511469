#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace octavue::testing {

// Builds the bytes of a BMP file for tests, field by field, with ordinary values by default:
// a 40-byte info header, 1 × 1 pixel, one plane, 24 bits, no compression, the pixel offset just
// after the colour table. Each setter returns the writer, so a file reads as one expression:
// BmpWriter().size(2, 2).bits(8).palette({...}).pixels({...}).bytes().
class BmpWriter {
  public:
    // 12: the core header; from 52 on, the masks are inside the header.
    BmpWriter& header(std::uint32_t bytes) { return set(headerSize_, bytes); }
    BmpWriter& size(std::int32_t width, std::int32_t height) {
        return set(width_, width), set(height_, height);
    }
    BmpWriter& planes(std::uint16_t count) { return set(planes_, count); }
    BmpWriter& bits(std::uint16_t count) { return set(bitCount_, count); }
    BmpWriter& compression(std::uint32_t code) { return set(compression_, code); }
    BmpWriter& imageSize(std::uint32_t bytes) { return set(imageSize_, bytes); }
    BmpWriter& coloursUsed(std::uint32_t count) { return set(coloursUsed_, count); }
    BmpWriter& pixelOffset(std::uint32_t offset) { return set(pixelOffset_, offset); }
    // Red, green, blue; written after a short header, or inside a long one.
    BmpWriter& masks(std::vector<std::uint32_t> masks) { return set(masks_, std::move(masks)); }
    // 0x00RRGGBB entries.
    BmpWriter& palette(std::vector<std::uint32_t> entries) {
        return set(palette_, std::move(entries));
    }
    // The stored pixel data: rows bottom first (unless the height is negative), each padded.
    BmpWriter& pixels(std::vector<std::uint8_t> data) { return set(pixels_, std::move(data)); }

    std::uint16_t bitCount() const { return bitCount_; }
    std::uint32_t compressionCode() const { return compression_; }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        const auto put16 = [&](std::uint32_t v) {
            out.push_back(std::uint8_t(v));
            out.push_back(std::uint8_t(v >> 8));
        };
        const auto put32 = [&](std::uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        const bool core = headerSize_ == 12;
        const bool masksInside = headerSize_ >= 52;
        const std::size_t masksAfter = !core && !masksInside ? masks_.size() * 4 : 0;
        const std::size_t table = palette_.size() * (core ? 3 : 4);
        const std::uint32_t offset =
            pixelOffset_.value_or(std::uint32_t(14 + headerSize_ + masksAfter + table));

        out.insert(out.end(), {'B', 'M'});
        put32(std::uint32_t(offset + pixels_.size()));
        put32(0);
        put32(offset);
        put32(headerSize_);
        if (core) {
            put16(std::uint32_t(width_));
            put16(std::uint32_t(height_));
            put16(planes_);
            put16(bitCount_);
        } else {
            // The 40-byte fields, then the masks of a long header, cut or padded to its size.
            put32(std::uint32_t(width_));
            put32(std::uint32_t(height_));
            put16(planes_);
            put16(bitCount_);
            put32(compression_);
            put32(imageSize_);
            put32(2835); // 72 dots an inch, both ways
            put32(2835);
            put32(coloursUsed_);
            put32(0);
            for (std::size_t i = 0; masksInside && i < 3; ++i)
                put32(i < masks_.size() ? masks_[i] : 0);
            out.resize(14 + headerSize_, 0);
            if (!masksInside)
                for (std::uint32_t mask : masks_) put32(mask);
        }
        for (std::uint32_t entry : palette_) {
            out.insert(out.end(),
                       {std::uint8_t(entry), std::uint8_t(entry >> 8), std::uint8_t(entry >> 16)});
            if (!core) out.push_back(0);
        }
        out.resize(std::max<std::size_t>(out.size(), offset), 0);
        out.insert(out.end(), pixels_.begin(), pixels_.end());
        return out;
    }

  private:
    template <typename Field, typename Value> BmpWriter& set(Field& field, Value&& value) {
        field = std::forward<Value>(value);
        return *this;
    }

    std::uint32_t headerSize_ = 40;
    std::int32_t width_ = 1;
    std::int32_t height_ = 1;
    std::uint16_t planes_ = 1;
    std::uint16_t bitCount_ = 24;
    std::uint32_t compression_ = 0;
    std::uint32_t imageSize_ = 0;
    std::uint32_t coloursUsed_ = 0;
    std::optional<std::uint32_t> pixelOffset_;
    std::vector<std::uint32_t> masks_;
    std::vector<std::uint32_t> palette_;
    std::vector<std::uint8_t> pixels_;
};

// Pads one stored row to a multiple of 4 bytes.
inline std::vector<std::uint8_t> paddedRow(std::initializer_list<std::uint8_t> row) {
    std::vector<std::uint8_t> out(row);
    out.resize((out.size() + 3) / 4 * 4, 0);
    return out;
}

} // namespace octavue::testing
