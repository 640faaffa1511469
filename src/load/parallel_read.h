#pragma once

#include "file_block.h"

#include <cstddef>
#include <memory>

namespace octavue {

class BlockReserve;
class LoadControl;
class RegularFile;

// How a file is read: `readers` threads take parts of `partBytes` bytes in turn, from the
// start of the file on (`cachedReaders` threads when the page cache holds the whole file; 0
// for one a processor), into a block backed by 2 MiB pages when `hugePages` (and the block is
// that large). With `pastCache`, a part the page cache does not hold whole is read past the
// cache, straight into the block (only into a block on 2 MiB pages, which is aligned for it).
// The defaults are the measured best (see the .cpp).
struct ReadPlan {
    int readers = 8;
    std::size_t partBytes = std::size_t(4) << 20;
    bool hugePages = true;
    bool pastCache = true;
    int cachedReaders = 0;
};

// Fills a fresh block with the first `size` bytes of `file` (size > 0), several threads each
// reading their own parts with pread. The threads share the file and the block with this call,
// so that a thread stuck in a read that never ends cannot hold it up once the load stops.
// Throws AppError "Plus de mémoire lors de l'expansion du flux mémoire" when no block of that
// size can be had, before anything is read; AppError "Erreur de lecture du flux" on a read
// error or a file that ends early; LoadCancelled once `control` is cancelled. A block on 2 MiB
// pages comes from `blocks` when given, and goes back to it when freed.
FileBlock readInParallel(std::shared_ptr<const RegularFile> file, std::size_t size,
                         LoadControl* control, ReadPlan plan = {},
                         const std::shared_ptr<BlockReserve>& blocks = nullptr);

} // namespace octavue
