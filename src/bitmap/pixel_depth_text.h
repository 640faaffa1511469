#pragma once

#include "bitmap.h"

#include <string>

namespace octavue {

// The depth shown beside "format : " in the preview, such as "8 bits" or "indéterminé".
std::string PixelDepthText(const Bitmap& bitmap);

} // namespace octavue
