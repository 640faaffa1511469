#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace octavue {

// Everything the headers of a BMP file say about its picture, checked, and where its pixel data
// lies. All offsets are from the start of the file.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // the absolute value of the stored height
    bool topDown = false;    // a negative stored height: top row first
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue of a bit-field picture
    // The colour table as 0xFFRRGGBB; the entries past the file's own table are black, so any
    // 8-bit index finds a colour.
    std::array<std::uint32_t, 256> palette{};
    std::int64_t rowBytes = 0; // a stored row with its padding to 4 bytes
    std::int64_t dataStart = 0;
    std::int64_t dataAmount = 0; // how many bytes from dataStart the pixels may use
    // The file's first bytes that decoding looks at: reading only these gives the same picture.
    std::int64_t bytesUsed = 0;
};

// The largest picture that decodes: 16384 × 16384 pixels, 1 GiB once decoded.
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t(16384) * 16384;

// Every byte an accepted header, its masks and its colour table can take; the file's first
// bytes up to this size are enough for parseBmpLayout.
inline constexpr std::int64_t MaxBmpHeadBytes = 14 + 124 + 12 + 256 * 4;

// Reads and checks the headers of a BMP file of `fileSize` bytes whose first bytes are `head`
// (at least min(fileSize, MaxBmpHeadBytes) of them). Throws AppError "Erreur de lecture du flux"
// when the file ends inside the headers, masks or colour table, and "Image bitmap incorrecte"
// for a picture that does not decode. The file must not be empty.
BmpLayout parseBmpLayout(std::span<const std::uint8_t> head, std::int64_t fileSize);

} // namespace octavue
