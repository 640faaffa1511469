/*
 * Decodes the picture, when the name is a bitmap's, before the bytes start loading, so a picture
 * that fails to decode ends the load there.
 */
#include "loaded_file.h"

#include "bmp_file.h"
#include "file_name.h"
#include "pixel_depth_text.h"

namespace octavue {

LoadedFile loadFile(const std::string& path, LoadControl* control) {
    LoadedFile loaded;
    if (isBitmapName(path)) {
        Bitmap bitmap = readBmpFile(path);
        // Made while `bitmap` still holds the picture: the next line moves it away.
        std::string depth = PixelDepthText(bitmap);
        loaded.picture = Picture{std::move(bitmap), std::move(depth)};
    }
    loaded.FileData.startLoading(path, control);
    return loaded;
}

} // namespace octavue
