#include "file_block.h"

#include <cstdlib>
#include <sys/mman.h>

namespace octavue {

namespace {

constexpr std::size_t Page = HugePageBytes;

void unmap(std::uint8_t* at, std::size_t bytes) {
    if (at && bytes > 0) ::munmap(at, bytes);
}

} // namespace

void FreeFileBlock::operator()(std::uint8_t* block) const {
    if (mapped == 0)
        std::free(block);
    else
        unmap(block, mapped);
}

// A page more is mapped, and what lies outside the aligned stretch is given back.
FileBlock mappedFileBlock(std::size_t size) {
    const std::size_t bytes = (size + Page - 1) / Page * Page;
    const std::size_t asked = bytes + Page;
    void* raw = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return FileBlock(nullptr, FreeFileBlock{0});
    auto* start = static_cast<std::uint8_t*>(raw);
    const std::size_t lead = (Page - reinterpret_cast<std::uintptr_t>(start) % Page) % Page;
    unmap(start, lead);
    unmap(start + lead + bytes, Page - lead);
    // Advice only: a refusal leaves 4 KiB pages, slower to fault but as good.
    ::madvise(start + lead, bytes, MADV_HUGEPAGE);
    return FileBlock(start + lead, FreeFileBlock{bytes});
}

} // namespace octavue
