#include "bmp_file.h"

#include "app_error.h"
#include "bmp_decoder.h"
#include "bmp_layout.h"
#include "regular_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace octavue {

Bitmap readBmpFile(const std::string& path) {
    RegularFile file(path);
    const std::int64_t size = file.size();
    if (size == 0) return {};

    // The head is read first: it tells how much of the file the picture uses.
    std::array<std::uint8_t, MaxBmpHeadBytes> head{};
    const std::int64_t headBytes = std::min(size, MaxBmpHeadBytes);
    if (file.readFully(head.data(), headBytes) != headBytes)
        throw AppError(messages::StreamReadError);
    const std::int64_t used =
        parseBmpLayout(std::span(head.data(), std::size_t(headBytes)), size).bytesUsed;
    // Only a hostile file needs more than 2 GiB read for one picture (far-off pixel offset,
    // huge RLE size); the program holds no larger file anyway.
    if (used > std::numeric_limits<std::int32_t>::max()) throw AppError(messages::BadBitmap);

    std::unique_ptr<std::uint8_t[]> bytes;
    try {
        bytes =
            std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(std::max(used, headBytes)));
    } catch (const std::bad_alloc&) {
        throw AppError(messages::BadBitmap);
    }
    std::memcpy(bytes.get(), head.data(), std::size_t(headBytes));
    if (used > headBytes &&
        file.readFully(bytes.get() + headBytes, used - headBytes) != used - headBytes)
        throw AppError(messages::StreamReadError);
    return decodeBmp(std::span(bytes.get(), std::size_t(std::max(used, headBytes))));
}

} // namespace octavue
