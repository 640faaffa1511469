#pragma once

#include "folder_rows.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace octavue {

// How the open dialog's list is ordered and filtered.
struct ListOrder {
    enum Column { Name, Size, Type, Time };
    Column column = Name;
    bool descending = false;
    bool showHidden = false; // entries whose name starts with "."
};

// Whether the list shows `entry`: not one taken out, nor a hidden one unless asked for.
bool isShown(const FolderEntry& entry, const ListOrder& order);

// The order of a set of names, made once for it: what every column falls back on, and what
// completion looks names up in.
struct NameOrder {
    // Each entry's place among the names: folders and files alike, by the names' collation
    // (case ignored, numbers by their value), their bytes settling what still ties.
    std::vector<std::uint32_t> rank;
    // The entries by their shown name with its case folded, as the completer compares names.
    std::vector<std::uint32_t> folded;
};

// The rows in the list's order, with what that order was made from.
struct Ordering {
    std::shared_ptr<const NameOrder> names;
    // Indexes of the rows as the list shows them: folders first, then by the column's value,
    // then by name; the other way round when descending. Entries taken out are left out, and
    // hidden ones unless shown.
    std::vector<std::uint32_t> shown;
    // The indexes of `names->folded` that the list shows.
    std::vector<std::uint32_t> completions;
};

// Orders `rows` as `order` says. `names` is the name order already made for these very names,
// or null to make it: that takes the most time (a collation key a name), so a change of column
// or of hidden entries reuses it. Made off the window thread for a large folder.
Ordering orderRows(const FolderRows& rows, const ListOrder& order,
                   std::shared_ptr<const NameOrder> names);

} // namespace octavue
