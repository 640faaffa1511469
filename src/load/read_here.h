#pragma once

#include "file_block.h"

#include <cstddef>

namespace octavue {

class LoadControl;
class RegularFile;

// Fills a fresh block with the first `size` bytes of `file` (size > 0) on the calling thread,
// with pread: for a small file, which a thread of its own would only slow down. Throws AppError
// "Plus de mémoire lors de l'expansion du flux mémoire" when no block of that size can be had,
// AppError "Erreur de lecture du flux" on a read error or a file that ends early, and
// LoadCancelled once `control` is cancelled, which it looks at between two reads.
FileBlock readHere(const RegularFile& file, std::size_t size, LoadControl* control);

} // namespace octavue
