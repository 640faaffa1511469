#include "open_step.h"

#include "folder_path.h"

namespace octavue {

OpenStep entryStep(std::string_view folder, const FolderEntry& entry) {
    std::string path = entryPath(folder, entry.name);
    if (entry.kind == EntryKind::Folder) return {OpenStep::Kind::GoInto, cleanPath(path)};
    // A kind the listing has not stated yet (a link to a folder?) is looked at first.
    return {entry.stated ? OpenStep::Kind::Choose : OpenStep::Kind::LookFirst, std::move(path)};
}

OpenStep openStep(std::string_view folder, const FolderEntry* selected, std::string_view typed,
                  const FolderEntry* shownAs, std::string_view home) {
    if (selected) return entryStep(folder, *selected);
    if (typed.empty()) return {};
    if (shownAs) return entryStep(folder, *shownAs);
    return {OpenStep::Kind::LookFirst, pathInFolder(folder.empty() ? "/" : folder, typed, home)};
}

} // namespace octavue
