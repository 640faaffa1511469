#pragma once

#include "file_block.h"

#include <cstddef>

namespace octavue {

class LoadControl;
class RegularFile;

struct BytesRead {
    FileBlock block; // none when nothing was read
    std::size_t size = 0;
};

// Reads `file` from where it stands to its end, whatever size it claims: a /proc or /sys file
// shows what it holds only that way. Throws AppError "Plus de mémoire lors de l'expansion du
// flux mémoire" past `limit` bytes or when memory runs out, AppError "Erreur de lecture du
// flux" on a read error, and LoadCancelled once `control` is cancelled.
BytesRead readToEnd(RegularFile& file, std::size_t limit, LoadControl* control);

} // namespace octavue
