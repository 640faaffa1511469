/*
 * Opens a chosen file for the viewer: a bitmap name first yields a decoded picture and its depth
 * label, then the raw bytes are loaded whatever the name.
 */
#include "file_opening.h"

#include "bmp_file.h"
#include "file_name.h"
#include "pixel_depth_text.h"

namespace octavue {

OpenedFile openChosenFile(const std::string& path, LoadControl* control) {
    OpenedFile opened;
    if (isBitmapName(path)) {
        Bitmap bitmap = readBmpFile(path);
        std::string depth = PixelDepthText(bitmap);
        // The label is already made, as this move empties the bitmap.
        opened.picture = Picture{std::move(bitmap), std::move(depth)};
    }
    opened.FileData.loadFromFile(path, control);
    return opened;
}

} // namespace octavue
