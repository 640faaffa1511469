#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace octavue {

class BlockReserve;

// The block that holds a file's bytes, allocated without being cleared: by malloc, or, when
// `mapped` is set, mapped on 2 MiB pages. A mapped block goes back to the reserve that lent it
// if that reserve still exists, else to the system: a reader left running may free it long
// after its reserve is gone.
struct FreeFileBlock {
    std::size_t mapped = 0;
    std::weak_ptr<BlockReserve> lender;
    void operator()(std::uint8_t* block) const;
};
using FileBlock = std::unique_ptr<std::uint8_t[], FreeFileBlock>;

// A block of at least `size` bytes (size > 0) on 2 MiB pages, from `lender` when there is one,
// else freshly mapped; null when the memory cannot be had.
FileBlock mappedFileBlock(std::size_t size, const std::shared_ptr<BlockReserve>& lender);

} // namespace octavue
