#pragma once

#include "folder_entry.h"

#include <string>
#include <string_view>

namespace octavue {

// What "Ouvrir" (the button, or Return) does with what the dialog shows.
struct OpenStep {
    enum class Kind {
        Nothing,   // nothing selected, nothing typed
        GoInto,    // a folder: the dialog shows it
        Choose,    // a file whose kind is known: it is opened
        LookFirst, // a path whose kind is not known yet: looked at off the window thread, then
                   // gone into if a folder, else opened
    } kind = Kind::Nothing;
    std::string path;

    bool operator==(const OpenStep&) const = default;
};

// The step for `entry` of `folder` (double-clicked, or Return on it).
OpenStep entryStep(std::string_view folder, const FolderEntry& entry);

// The step for "Ouvrir" in `folder`: the entry `selected`, if one is; else the name `typed`
// (without its line ends): the entry it names as the list shows it (`shownAs`, hidden or not,
// whatever its bytes), else the path it names from the folder ("~" at its start standing for
// `home`), looked at first.
OpenStep openStep(std::string_view folder, const FolderEntry* selected, std::string_view typed,
                  const FolderEntry* shownAs, std::string_view home);

} // namespace octavue
