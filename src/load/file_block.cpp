#include "file_block.h"

#include "block_reserve.h"

#include <cstdlib>

namespace octavue {

void FreeFileBlock::operator()(std::uint8_t* block) const {
    if (mapped == 0) {
        std::free(block);
    } else if (const std::shared_ptr<BlockReserve> reserve = lender.lock()) {
        reserve->giveBack({block, mapped});
    } else {
        unmapBlock({block, mapped});
    }
}

FileBlock mappedFileBlock(std::size_t size, const std::shared_ptr<BlockReserve>& lender) {
    const BlockReserve::Block block = lender ? lender->take(size) : mapBlock(size);
    return FileBlock(block.bytes, FreeFileBlock{block.mapped, lender});
}

} // namespace octavue
