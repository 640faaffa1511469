#pragma once

// What the open dialog's side panel reads from the desktop's settings, kept as bytes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace octavue {

// The standard folders that the text of user-dirs.dirs names, in the order the side panel shows
// them: desktop, documents, downloads, music, pictures, videos, templates, public share. A folder
// set to the home folder itself is turned off and left out; lines that are not a known name set
// to "$HOME/..." or "/..." are passed over.
std::vector<std::string> standardFolders(std::string_view userDirsText, std::string_view home);

// The (path, label) of each local folder that the text of the GTK bookmarks file names, in its
// order; the label is empty when the line gives none. Only file:// addresses count; their
// %-codes become the bytes they stand for, and a % that starts no code stays as it is; a line
// with a code for the byte 0, which no path holds, is left out.
std::vector<std::pair<std::string, std::string>> bookmarks(std::string_view bookmarksText);

} // namespace octavue
