#pragma once

#include <string>

namespace octavue {

// Changes the open dialog makes to a folder, names as bytes. Each answers 0 or the errno of its
// failure, so that a refusal can say why.

// Renames `from` to `to`, never over an entry that is already there (EEXIST then).
int renameWithoutReplacing(const std::string& from, const std::string& to);

// A folder made under a free name.
struct NewFolder {
    int error = 0;
    std::string name; // its name in the folder, when made
};

// Makes a folder named `base` in `folder`, or "`base`2", "`base`3"... when the name is taken.
NewFolder makeNewFolder(const std::string& folder, const std::string& base);

} // namespace octavue
