// Feeds any bytes to the BMP decoder: it must decode them or refuse them with the program's
// error, never read or write outside a buffer, and give the same picture from the bytes its
// layout says it uses as from the whole input.
#include "app_error.h"
#include "bmp_decoder.h"
#include "bmp_layout.h"
#include "pixel_depth_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Larger pictures only go through the header checks: filling millions of pixels teaches the
// fuzzer nothing and would slow it down a thousandfold.
constexpr std::int64_t MaxFuzzedPixels = std::int64_t(1) << 18;

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace octavue;
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        std::int64_t used = 0;
        if (size > 0) {
            const BmpLayout layout = parseBmpLayout(bytes, std::int64_t(size));
            if (std::int64_t(layout.width) * layout.height > MaxFuzzedPixels) return 0;
            used = std::max(layout.bytesUsed, std::min(std::int64_t(size), MaxBmpHeadBytes));
        }
        const Bitmap whole = decodeBmp(bytes);
        check(whole.pixels.size() == std::size_t(whole.width) * std::size_t(whole.height));
        check(!PixelDepthText(whole).empty());

        const Bitmap prefix = decodeBmp(bytes.first(std::size_t(used)));
        check(prefix.width == whole.width && prefix.height == whole.height);
        check(prefix.pixels == whole.pixels);
    } catch (const AppError&) {
    }
    return 0;
}
