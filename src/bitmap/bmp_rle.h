#pragma once

#include "bitmap.h"
#include "bmp_layout.h"

#include <cstdint>
#include <span>

namespace octavue {

// Expands RLE8 or RLE4 data into `pixels` (width × height, top row first), which must already
// hold the colour of index 0: the pixels that the data skips or never reaches keep it. Runs
// past a row's end are cut there, and the expansion stops at the end of the picture, at the
// end of the data or at its end-of-picture mark, whichever comes first.
void expandBmpRle(const BmpLayout& layout, std::span<const std::uint8_t> data,
                  std::span<std::uint32_t> pixels);

} // namespace octavue
