#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace octavue {

// The block that holds a file's bytes, allocated without being cleared: by malloc, or, when
// `mapped` is set, mapped on 2 MiB pages. Freeing it gives its memory back to the system.
struct FreeFileBlock {
    std::size_t mapped = 0;
    void operator()(std::uint8_t* block) const;
};
using FileBlock = std::unique_ptr<std::uint8_t[], FreeFileBlock>;

inline constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// A fresh block of at least `size` bytes (size > 0), aligned on 2 MiB and backed by 2 MiB pages
// where the system allows, so that the kernel faults and clears it in 2 MiB steps instead of
// 4 KiB ones; null when the memory cannot be had. Its contents are left as they are: the
// caller overwrites them.
FileBlock mappedFileBlock(std::size_t size);

} // namespace octavue
