#include "places.h"

#include "folder_listing.h"
#include "folder_path.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace octavue {
namespace {

struct Account {
    std::string name;
    std::string home;
};

// The user's account as the system knows it; empty when it does not (a container's made-up id).
Account account() {
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry = {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return {found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
}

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
        if (seen_.contains(clean) || !isFolder(clean)) return;
        seen_.insert(clean);
        if (label.empty()) label = placeLabel(clean);
        places_.push_back({kind, std::move(label), std::move(clean)});
    }
    std::vector<Place> take() { return std::move(places_); }

  private:
    std::vector<Place> places_;
    std::set<std::string> seen_;
};

// The folders right under a media root, each a mounted disk, in the order of their names.
std::vector<std::string> diskNames(const std::string& root) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : listFolder(root))
        if (entry.kind == EntryKind::Folder) names.push_back(entry.name);
    std::ranges::sort(names);
    return names;
}

} // namespace

PlaceSources userPlaceSources() {
    const Account user = account();
    PlaceSources sources;
    sources.home = environment("HOME");
    if (sources.home.empty()) sources.home = user.home;
    // A relative settings folder is not to be used, as the desktop's own programs do.
    sources.configHome = environment("XDG_CONFIG_HOME");
    if (!sources.configHome.starts_with('/'))
        sources.configHome = sources.home.empty() ? "" : sources.home + "/.config";
    sources.user = user.name.empty() ? environment("USER") : user.name;
    if (!sources.user.empty())
        sources.mediaRoots = {"/media/" + sources.user, "/run/media/" + sources.user};
    return sources;
}

std::string placeLabel(std::string_view path) {
    const std::string clean = cleanPath(path);
    if (clean == "/") return clean;
    return clean.substr(clean.rfind('/') + 1);
}

// Every place is looked at with stat, which can wait on a network mount that no longer answers:
// the dialog calls this off its window thread.
std::vector<Place> userPlaces(const PlaceSources& sources) {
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
    std::vector<Place> places = list.take();
    places.push_back({Place::Kind::Computer, "Ordinateur", ""});
    return places;
}

} // namespace octavue
