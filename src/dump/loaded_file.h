#pragma once

#include "bitmap.h"
#include "load_control.h"
#include "memory_stream.h"

#include <memory>
#include <optional>
#include <string>

namespace octavue {

// A bitmap's picture as the preview shows it.
struct Picture {
    Bitmap bitmap;
    std::string depthText; // PixelDepthText
};

// What loading a chosen file gives: its bytes and, for a bitmap's name, its picture.
struct LoadedFile {
    MemoryStream FileData;
    std::optional<Picture> picture;
};

// Loads the file at `path`: for a name ending in ".bmp" or ".BMP" the picture is decoded
// first, then the file's bytes start loading; this returns once its first and last pages are
// in, the rest loading behind (MemoryStream::startLoading). Throws AppError with the first
// failure's message, or LoadCancelled when `control` was cancelled.
LoadedFile loadFile(const std::string& path, LoadControl* control = nullptr);

} // namespace octavue
