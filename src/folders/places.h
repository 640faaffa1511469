#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace octavue {

// The places of the open dialog's side panel. Paths and labels are bytes, as the system and the
// desktop's files give them: a folder's name need not be UTF-8, and only its bytes open it again.
struct Place {
    enum class Kind { Home, Standard, Bookmark, Disk, Computer };
    Kind kind;
    std::string label;
    std::string path; // "" for the computer, which the dialog shows as "/"

    bool operator==(const Place&) const = default;
};

// Where the places come from: the home folder, the desktop's settings folder, the user's name
// and the folders under which the desktop mounts disks, one folder a disk.
struct PlaceSources {
    std::string home;
    std::string configHome;
    std::string user;
    std::vector<std::string> mediaRoots;
};

// The sources of the user running the program: the home folder (homeFolder()),
// $XDG_CONFIG_HOME when absolute (else <home>/.config), the account's name (else $USER), and
// /media/<user> and /run/media/<user>.
PlaceSources userPlaceSources();

// The standard folders that the text of user-dirs.dirs names, in the order the side panel shows
// them: desktop, documents, downloads, music, pictures, videos, templates, public share. A folder
// set to the home folder itself is turned off and left out; lines that are not a known name set
// to "$HOME/..." or "/..." are passed over, and so are those that hold the byte 0, which no path
// holds.
std::vector<std::string> standardFolders(std::string_view userDirsText, std::string_view home);

// The (path, label) of each local folder that the text of the GTK bookmarks file names, in its
// order; the label is empty when the line gives none. Only file:// addresses count; their
// %-codes become the bytes they stand for, and a % that starts no code stays as it is; a line
// whose address holds the byte 0, as such or as a code, which no path holds, is left out.
std::vector<std::pair<std::string, std::string>> bookmarks(std::string_view bookmarksText);

// The label of a place that has none: the last part of its path ("/" for the root).
std::string placeLabel(std::string_view path);

// The places that may show in the side panel, in its order, not yet looked at: the home
// folder, the standard folders, the bookmarks, then the entries under the media roots that may
// be disks' folders. Each path shows once, where it first comes. Only the two small settings
// files and the media roots' listings are read, no status: a place on a mount that no longer
// answers holds up only its own look (isFolder), which the dialog makes off its window thread.
std::vector<Place> candidatePlaces(const PlaceSources& sources);

// The computer, always there, last.
Place computerPlace();

// The places of the side panel, looked at one after the other: the candidates that are folders
// (or links to one), then the computer.
std::vector<Place> userPlaces(const PlaceSources& sources);

} // namespace octavue
