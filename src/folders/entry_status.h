#pragma once

#include "folder_entry.h"

namespace octavue {

// The kind a folder's own listing gives an entry (a dirent's d_type). Other when it does not
// tell, and for a link, which only its target's status tells.
EntryKind kindOfDirType(unsigned char type);

// Fills in `entry` from the status of its name in the open folder `folder`, following links,
// and marks it stated. A link to nothing is marked dangling; an entry gone meanwhile stays
// Other.
void readStatus(int folder, FolderEntry& entry);

} // namespace octavue
