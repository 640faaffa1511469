#pragma once

#include "bitmap.h"

#include <cstdint>
#include <span>

namespace octavue {

// Decodes the bytes of a whole BMP file. No bytes give an empty picture. Throws AppError
// "Erreur de lecture du flux" when the file ends inside its headers, masks or colour table,
// and "Image bitmap incorrecte" for a picture that does not decode: bad magic, plane count
// other than 1, an unsupported header, depth or compression, or more than MaxBitmapPixels.
Bitmap decodeBmp(std::span<const std::uint8_t> bytes);

} // namespace octavue
