/*
 * Reads the headers, masks and colour table at the start of a BMP file into a BmpLayout, which
 * tells decodeBmp how to read the pixels and readBmpFile how much of the file to load.
 * parseBmpLayout moves forward through the bytes: headersEnd, then tableEnd, mark how far the file
 * must reach, and each is compared with the file's size before the bytes are read. A file too
 * short throws the stream error, and the other failures throw the bad bitmap one.
 */
#include "bmp_layout.h"

#include "app_error.h"
#include "bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace octavue {

namespace {

constexpr std::int64_t FileHeaderBytes = 14;
constexpr std::uint32_t CoreHeaderBytes = 12;
constexpr std::uint32_t MinInfoHeaderBytes = 16; // the shortest OS/2 2.x header
constexpr std::uint32_t MaxInfoHeaderBytes = 124;
constexpr std::uint32_t MasksInsideFrom = 52; // from the V2 header on, the masks are inside
constexpr std::int64_t MaskBytes = 12;
constexpr std::uint32_t OpaqueBlack = 0xFF000000;

[[noreturn]] void readError() {
    throw AppError(messages::StreamReadError);
}
[[noreturn]] void badBitmap() {
    throw AppError(messages::BadBitmap);
}

std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The fields of a core or info header. A short OS/2 2.x header ends early: its missing fields
// read as 0.
struct Header {
    bool core = false;
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t storedHeight = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 3> masks{};
};

// The checks use `fileSize`, not the length of `head`, so `head` must reach the end of the colour
// table or of the file: at most 14 + 124 + 256 * 4 = 1162 bytes.
Header readHeader(std::span<const std::uint8_t> head, std::int64_t fileSize) {
    if (fileSize < FileHeaderBytes + 4) readError();
    Header header;
    header.size = u32(&head[FileHeaderBytes]);
    header.core = header.size == CoreHeaderBytes;
    if (!header.core && (header.size < MinInfoHeaderBytes || header.size > MaxInfoHeaderBytes))
        badBitmap();
    if (fileSize < FileHeaderBytes + header.size) readError();

    // The copy into a zeroed array lets the reads below go past a short header: with 16 bytes,
    // compression at 16 and the later fields come out as 0.
    std::array<std::uint8_t, MaxInfoHeaderBytes> h{};
    std::memcpy(h.data(), &head[FileHeaderBytes], header.size);
    if (header.core) {
        header.width = u16(&h[4]);
        header.storedHeight = u16(&h[6]);
        header.planes = u16(&h[8]);
        header.bitCount = u16(&h[10]);
        return header;
    }
    // The cast to 32 bits gives the sign, and the 64-bit field lets the height be negated later:
    // -2147483648 becomes 2147483648, which isSupported then turns down.
    header.width = std::int32_t(u32(&h[4]));
    header.storedHeight = std::int32_t(u32(&h[8]));
    header.planes = u16(&h[12]);
    header.bitCount = u16(&h[14]);
    header.compression = u32(&h[16]);
    header.imageSize = u32(&h[20]);
    header.coloursUsed = u32(&h[32]);
    if (header.size >= MasksInsideFrom) header.masks = {u32(&h[40]), u32(&h[44]), u32(&h[48])};
    return header;
}

bool isBitFieldDepth(std::uint16_t bitCount) {
    return bitCount == 16 || bitCount == 32;
}

bool isContiguous(std::uint32_t mask) {
    if (mask == 0) return true; // a channel that is always 0
    // Moved down to bit 0, a contiguous mask plus one is a power of two: 0x7C00 gives 0x1F, then
    // 0x20, while 0x0500 gives 5, then 6. In 64 bits, 0xFFFFFFFF plus one does not wrap to 0.
    const std::uint64_t bits = std::uint64_t(mask) >> std::countr_zero(mask);
    return std::has_single_bit(bits + 1);
}

// Whether the picture's depth, compression and size are ones the decoder builds.
bool isSupported(const BmpLayout& layout, std::int64_t width, std::int64_t height) {
    using namespace bmp_compression;
    // These limits also keep the product below within 64 bits.
    if (width < 0 || height > std::numeric_limits<std::int32_t>::max()) return false;
    if (width * height > MaxBitmapPixels) return false;
    switch (layout.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    switch (layout.compression) {
    case None:
        return true;
    case Rle8:
        return layout.bitCount == 8 && !layout.topDown;
    case Rle4:
        return layout.bitCount == 4 && !layout.topDown;
    case BitFields:
        return isBitFieldDepth(layout.bitCount) && std::ranges::all_of(layout.masks, isContiguous);
    default:
        return false;
    }
}

void readPalette(BmpLayout& layout, const Header& header, const std::uint8_t* table,
                 std::int64_t entries) {
    const int entryBytes = header.core ? 3 : 4;
    // Colours past the end of a short table stay opaque black, so a pixel that names one still has
    // a defined colour.
    layout.palette.fill(OpaqueBlack);
    for (std::int64_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = table + i * entryBytes; // blue, green, red
        layout.palette[std::size_t(i)] =
            OpaqueBlack | std::uint32_t(e[2]) << 16 | std::uint32_t(e[1]) << 8 | e[0];
    }
}

// The masks of the pictures stored without compression at 16 and 32 bits.
std::array<std::uint32_t, 3> defaultMasks(std::uint16_t bitCount) {
    if (bitCount == 16) return {0x7C00, 0x03E0, 0x001F};
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

} // namespace

BmpLayout parseBmpLayout(std::span<const std::uint8_t> head, std::int64_t fileSize) {
    if (fileSize < FileHeaderBytes) readError();
    if (head[0] != 'B' || head[1] != 'M') badBitmap();
    const Header header = readHeader(head, fileSize);
    if (header.planes != 1) badBitmap();

    BmpLayout layout;
    layout.bitCount = header.bitCount;
    layout.compression = header.compression;
    layout.topDown = header.storedHeight < 0;
    layout.masks = header.masks;

    std::int64_t headersEnd = FileHeaderBytes + header.size;
    // Here the masks lie between the header and the colour table: a 40-byte header ends at 54, so
    // the table starts at 66.
    if (!header.core && header.size < MasksInsideFrom &&
        header.compression == bmp_compression::BitFields && isBitFieldDepth(header.bitCount)) {
        if (fileSize < headersEnd + MaskBytes) readError();
        const std::uint8_t* m = &head[std::size_t(headersEnd)];
        layout.masks = {u32(m), u32(m + 4), u32(m + 8)};
        headersEnd += MaskBytes;
    }

    const bool indexed = header.bitCount == 1 || header.bitCount == 4 || header.bitCount == 8;
    // A core header leaves coloursUsed at 0, so its table is always full: 256 entries of 3 bytes
    // at 8 bits. Deeper pictures may carry a table too, and it counts in tableEnd.
    const std::int64_t entries = header.coloursUsed != 0
                                     ? std::min<std::int64_t>(header.coloursUsed, 256)
                                     : (indexed ? std::int64_t(1) << header.bitCount : 0);
    const std::int64_t tableEnd = headersEnd + entries * (header.core ? 3 : 4);
    if (fileSize < tableEnd) readError();
    // A pointer, not head[headersEnd]: an empty table may begin at the very end of the file.
    readPalette(layout, header, head.data() + headersEnd, entries);

    const std::int64_t height =
        header.storedHeight < 0 ? -header.storedHeight : header.storedHeight;
    // Must come before the narrowing to 32 bits below, which relies on its limits.
    if (!isSupported(layout, header.width, height)) badBitmap();
    if (header.compression == bmp_compression::None && isBitFieldDepth(header.bitCount))
        layout.masks = defaultMasks(header.bitCount);
    layout.width = std::int32_t(header.width);
    layout.height = std::int32_t(height);
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and are stored in
    // 12.
    layout.rowBytes = (header.width * header.bitCount + 31) / 32 * 4;

    // The pixel offset of the file header is followed when it points past the headers and
    // into the file; otherwise the pixels follow the colour table.
    const std::int64_t offset = u32(&head[10]);
    layout.dataStart = offset >= headersEnd && offset <= fileSize ? offset : tableEnd;
    const std::int64_t rawBytes = layout.rowBytes * height;
    layout.dataAmount = header.imageSize != 0 ? header.imageSize : rawBytes;
    const bool compressed =
        header.compression == bmp_compression::Rle8 || header.compression == bmp_compression::Rle4;
    // Run-length data may be longer than the plain rows, so only uncompressed data is cut to their
    // size.
    if (!compressed) layout.dataAmount = std::min(layout.dataAmount, rawBytes);
    // Never less than tableEnd, as decodeBmp parses the headers and table again from the bytes
    // that readBmpFile loads.
    layout.bytesUsed = std::min(fileSize, std::max(tableEnd, layout.dataStart + layout.dataAmount));
    return layout;
}

} // namespace octavue
