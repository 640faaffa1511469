#pragma once

#include "bitmap.h"

#include <string>

namespace octavue {

// Reads the BMP file at `path` and decodes it as decodeBmp does. Only the bytes the picture
// uses are read, so a huge file behind a small picture costs no memory. Throws AppError
// "Impossible d'ouvrir le fichier <path>" when the file cannot be opened (only regular files
// open, never blocking), and decodeBmp's errors.
Bitmap readBmpFile(const std::string& path);

} // namespace octavue
