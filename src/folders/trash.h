#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace octavue {

// Moving an entry to the desktop's trash laid out as freedesktop.org has it (version 1.0), so
// that a file manager can list it and put it back. Paths are bytes, never decoded.

// Where the user's trashes are.
struct TrashPlaces {
    std::string homeTrash; // $XDG_DATA_HOME/Trash, else <home>/.local/share/Trash; "" for none
    unsigned uid = 0;      // names the trashes of the other disks: .Trash/$uid, .Trash-$uid
};

// The places of the user who runs the program, read from the environment and getuid(). An
// XDG_DATA_HOME that is empty or relative counts as unset, as the desktop's own folders have
// it; the home folder is homeFolder(), and without one there is no home trash.
TrashPlaces userTrashPlaces();

// What a move to the trash did. Three cases, and only the first has changed anything:
// - moved: the entry is in the trash, under `trashedAs`;
// - noTrash(): the entry lies on a disk where no trash can be used or made (nothing deleted);
// - failed(): the move failed with the errno `error` (nothing deleted).
struct TrashOutcome {
    bool moved = false;
    int error = 0;         // the errno of the failure, 0 when moved or when no trash takes it
    std::string trashedAs; // when moved: its path in the trash's files/ folder

    bool noTrash() const { return !moved && error == 0; }
    bool failed() const { return !moved && error != 0; }
};

// Moves `path` (a file, a folder with all it holds, a link itself and not what it points to,
// any other entry) to the trash of the disk it lies on, never across disks:
// - on the disk of the home trash (its st_dev, or that of its nearest existing parent): to
//   `places.homeTrash`, with its absolute path in the .trashinfo file;
// - on another disk: to the trash at the disk's top folder, $topdir/.Trash/$uid when
//   $topdir/.Trash is a real folder with the sticky bit, else $topdir/.Trash-$uid, with its path
//   relative to $topdir in the .trashinfo file; noTrash() when neither can be used or made,
//   and when the disk is one the desktop counts as the system's own (isSystemInternal in
//   mounts.h), whose trash it would neither list nor restore from.
// The folders of the trash are made (0700) when missing. The name in the trash is the entry's,
// or with ".2", ".3"... after it when taken; its .trashinfo file is made first, exclusively, then
// the entry renamed next to it without replacing anything, and the .trashinfo removed again
// when the rename failed. `now` is the deletion date, written in local time.
TrashOutcome moveToTrash(const std::string& path, const TrashPlaces& places, std::time_t now);

// The bytes of a path as the Path= line of a .trashinfo file holds them, escaped as the path of
// a URL: the unreserved characters of RFC 3986 and "/" kept, every other byte (all those from
// 0x80 on, and line ends, among them) as "%" and two upper-case hex digits.
std::string encodedPath(std::string_view bytes);

} // namespace octavue
