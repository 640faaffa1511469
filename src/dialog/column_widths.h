#pragma once

#include <span>
#include <vector>

namespace octavue {

// What a column of the list needs: the width that shows its heading and its widest values
// whole, and the least it can be cut down to, its texts elided past it.
struct ColumnNeed {
    int comfortable = 0;
    int least = 0;
};

// The widths of columns that share `room`, the first taking what the others leave: each
// comfortable while they all fit; short of room, the first gives way down to its least, then
// the others alike, in proportion to what each can give; below all the leasts, each is cut in
// proportion to its least. The widths never add up to more than `room`.
std::vector<int> columnWidths(std::span<const ColumnNeed> columns, int room);

} // namespace octavue
