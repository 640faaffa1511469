#pragma once

#include "bitmap.h"
#include "bmp_layout.h"

#include <cstdint>
#include <span>

namespace octavue {

// Decodes the rows of a picture stored without compression or with bit fields. `data` is the
// pixel data as far as the file holds it; the bytes it lacks count as 0. `pixels` holds
// width × height pixels.
void decodeBmpRows(const BmpLayout& layout, std::span<const std::uint8_t> data,
                   std::span<std::uint32_t> pixels);

} // namespace octavue
