#include "places.h"

#include "folder_entry.h"
#include "folder_names.h"
#include "folder_path.h"
#include "home_folder.h"
#include "user_account.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace octavue {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The whole of a small settings file; "" when there is none.
std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The places gathered so far, each folder once.
class PlaceList {
  public:
    void add(Place::Kind kind, std::string label, std::string_view path) {
        if (!path.starts_with('/')) return;
        std::string clean = cleanPath(path);
        if (!seen_.insert(clean).second) return;
        if (label.empty()) label = placeLabel(clean);
        places_.push_back({kind, std::move(label), std::move(clean)});
    }
    std::vector<Place> take() { return std::move(places_); }

  private:
    std::vector<Place> places_;
    std::set<std::string> seen_;
};

// The names right under a media root that may be disks' folders, in the order of their names:
// its listing's kinds only, so that a disk that no longer answers holds up only its own look.
std::vector<std::string> diskNames(const std::string& root) {
    std::vector<FolderEntry> entries;
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    FolderNames names(fd);
    while (names.readMore(entries)) {
    }
    close(fd);
    std::vector<std::string> folders;
    // Other: a link, or a listing that does not tell; the look says.
    for (FolderEntry& entry : entries)
        if (entry.kind == EntryKind::Folder || entry.kind == EntryKind::Other)
            folders.push_back(std::move(entry.name));
    std::ranges::sort(folders);
    return folders;
}

} // namespace

PlaceSources userPlaceSources() {
    PlaceSources sources;
    sources.home = homeFolder();
    // A relative settings folder is not to be used, as the desktop's own programs do.
    sources.configHome = environment("XDG_CONFIG_HOME");
    if (!sources.configHome.starts_with('/'))
        sources.configHome = sources.home.empty() ? "" : sources.home + "/.config";
    sources.user = userAccount().name;
    if (sources.user.empty()) sources.user = environment("USER");
    if (!sources.user.empty())
        sources.mediaRoots = {"/media/" + sources.user, "/run/media/" + sources.user};
    return sources;
}

std::string placeLabel(std::string_view path) {
    const std::string clean = cleanPath(path);
    if (clean == "/") return clean;
    return clean.substr(clean.rfind('/') + 1);
}

std::vector<Place> candidatePlaces(const PlaceSources& sources) {
    PlaceList list;
    list.add(Place::Kind::Home, "", sources.home);
    const std::string& config = sources.configHome;
    if (config.starts_with('/')) {
        for (const std::string& folder :
             standardFolders(fileText(config + "/user-dirs.dirs"), sources.home))
            list.add(Place::Kind::Standard, "", folder);
        for (auto& [path, label] : bookmarks(fileText(config + "/gtk-3.0/bookmarks")))
            list.add(Place::Kind::Bookmark, std::move(label), path);
    }
    for (const std::string& root : sources.mediaRoots)
        for (const std::string& name : diskNames(root))
            list.add(Place::Kind::Disk, name, root + "/" + name);
    return list.take();
}

Place computerPlace() {
    return {Place::Kind::Computer, "Ordinateur", ""};
}

std::vector<Place> userPlaces(const PlaceSources& sources) {
    std::vector<Place> places = candidatePlaces(sources);
    std::erase_if(places, [](const Place& place) { return !isFolder(place.path); });
    places.push_back(computerPlace());
    return places;
}

} // namespace octavue
