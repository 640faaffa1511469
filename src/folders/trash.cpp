#include "trash.h"

#include "folder_path.h"
#include "home_folder.h"
#include "mounts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace octavue {
namespace {

constexpr std::string_view infoSuffix = ".trashinfo";
// Names in the trash are tried as "name", "name.2", "name.3"... up to this many.
constexpr unsigned maxNameTries = 100000;

TrashOutcome failedWith(int error) {
    return TrashOutcome{false, error, {}};
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.ends_with('/')) path += '/';
    return path += name;
}

// YYYY-MM-DDThh:mm:ss in local time, as file managers read it.
std::string deletionDate(std::time_t now) {
    std::tm local = {};
    if (localtime_r(&now, &local) == nullptr) return "1970-01-01T00:00:00";
    char text[64];
    const std::size_t size = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text, size);
}

// The device of `path`, or of its nearest parent that exists. False when none could be read.
bool deviceOf(std::string path, dev_t& device) {
    for (;;) {
        struct stat status = {};
        if (stat(path.c_str(), &status) == 0) {
            device = status.st_dev;
            return true;
        }
        const std::string up = parentFolder(path);
        if (up == path) return false;
        path = up;
    }
}

// Whether the kernel tells that `folder` is the root of a mount (Linux 5.8 on): a bind mount
// shares its st_dev with the disk it shows, and only this tells where it starts.
bool isMountRoot(const std::string& folder) {
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx status = {};
    if (statx(AT_FDCWD, folder.c_str(), 0, 0, &status) == 0 &&
        (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
    (void)folder;
#endif
    return false;
}

// The top folder of the disk `device` that `folder` lies on: its parents walked up while they
// are on the same device, and not past the root of a mount.
std::string topFolder(std::string folder, dev_t device) {
    while (folder != "/" && !isMountRoot(folder)) {
        const std::string up = parentFolder(folder);
        struct stat status = {};
        if (stat(up.c_str(), &status) != 0 || status.st_dev != device) break;
        folder = up;
    }
    return folder;
}

// Makes the folder `path` (0700) when missing. 0 when it is there, following links, else errno.
int makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return 0;
    const int error = errno;
    struct stat status = {};
    if (stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    return error;
}

// Makes `path` and the parents it lacks, each 0700.
int makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat status = {};
        if (stat(part.c_str(), &status) == 0) continue;
        if (const int error = makeFolder(part)) return error;
    }
    return makeFolder(path);
}

// The home trash with its files/ and info/, made when missing; 0, or the errno of the failure.
int makeHomeTrash(const std::string& trash) {
    if (const int error = makeFolders(trash)) return error;
    if (const int error = makeFolder(joined(trash, "files"))) return error;
    return makeFolder(joined(trash, "info"));
}

// Whether `path` is, or has been made (0700), a real folder (no link) of the user `uid`.
bool ownFolder(const std::string& path, unsigned uid) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status = {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == uid;
}

bool usableTrash(const std::string& trash, unsigned uid) {
    return ownFolder(trash, uid) && ownFolder(joined(trash, "files"), uid) &&
           ownFolder(joined(trash, "info"), uid);
}

// The trash of the user `uid` at the top folder of a disk, made when missing: $top/.Trash/$uid
// when $top/.Trash is a real folder with the sticky bit, else $top/.Trash-$uid. "" for none.
std::string topFolderTrash(const std::string& top, unsigned uid) {
    const std::string shared = joined(top, ".Trash");
    struct stat status = {};
    if (lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX) != 0) {
        const std::string trash = joined(shared, std::to_string(uid));
        if (usableTrash(trash, uid)) return trash;
    }
    const std::string trash = joined(top, ".Trash-" + std::to_string(uid));
    return usableTrash(trash, uid) ? trash : std::string();
}

int writeAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(file, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

// Renames `from` to `to`, never over an entry already there (EEXIST). 0, or errno.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace: looked at first. (EINVAL also says that a
    // folder would go into itself, which the plain rename says again.)
    struct stat status = {};
    if (lstat(to.c_str(), &status) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves `entry`, named `name`, into `trash`, recording `recordedPath` as where it came from.
TrashOutcome moveInto(const std::string& trash, const std::string& entry, std::string_view name,
                      std::string_view recordedPath, std::time_t now) {
    const std::string info = "[Trash Info]\nPath=" + encodedPath(recordedPath) +
                             "\nDeletionDate=" + deletionDate(now) + "\n";
    const std::string infoFolder = joined(trash, "info"), filesFolder = joined(trash, "files");
    for (unsigned n = 1; n <= maxNameTries; ++n) {
        const std::string suffix = n == 1 ? std::string() : "." + std::to_string(n);
        // Room for ".trashinfo" after it: a long name loses its end.
        const std::size_t room = NAME_MAX - infoSuffix.size() - suffix.size();
        const std::string trashed = std::string(name.substr(0, room)) + suffix;
        const std::string infoFile = joined(infoFolder, trashed + std::string(infoSuffix));
        const int file =
            open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0) {
            if (errno == EEXIST) continue; // the name is taken
            return failedWith(errno);
        }
        int error = writeAll(file, info);
        if (close(file) != 0 && error == 0) error = errno;
        if (error == 0) {
            const std::string target = joined(filesFolder, trashed);
            error = renameNoReplace(entry, target);
            if (error == 0) return TrashOutcome{true, 0, target};
        }
        unlink(infoFile.c_str());
        // files/ can hold a name that info/ lacks (left by another program): the next one.
        if (error != EEXIST && error != ENOTEMPTY) return failedWith(error);
    }
    return failedWith(EEXIST);
}

} // namespace

std::string encodedPath(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '/';
        if (kept) {
            encoded += byte;
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

TrashPlaces userTrashPlaces() {
    TrashPlaces places;
    places.uid = unsigned(getuid());
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        places.homeTrash = joined(cleanPath(data), "Trash");
        return places;
    }
    const std::string home = homeFolder();
    if (!home.empty()) places.homeTrash = joined(cleanPath(home), ".local/share/Trash");
    return places;
}

TrashOutcome moveToTrash(const std::string& path, const TrashPlaces& places, std::time_t now) {
    // The entry's folder is resolved, not the entry: a link goes to the trash itself.
    std::string_view given = path;
    while (given.size() > 1 && given.ends_with('/')) given.remove_suffix(1);
    if (given.empty()) return failedWith(ENOENT);
    const std::size_t slash = given.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? given : given.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return failedWith(EINVAL);
    const std::string parent = slash == std::string_view::npos ? "."
                               : slash == 0                    ? "/"
                                            : std::string(given.substr(0, slash));
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(parent.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) return failedWith(errno);
    const std::string folder = resolved.get();
    const std::string entry = joined(folder, name);

    struct stat entryStatus = {}, folderStatus = {};
    if (lstat(entry.c_str(), &entryStatus) != 0) return failedWith(errno);
    if (stat(folder.c_str(), &folderStatus) != 0) return failedWith(errno);
    // A disk mounted there: it cannot be moved.
    if (entryStatus.st_dev != folderStatus.st_dev) return failedWith(EBUSY);

    dev_t homeDevice = 0;
    if (!places.homeTrash.empty() && deviceOf(places.homeTrash, homeDevice) &&
        homeDevice == entryStatus.st_dev) {
        if (const int error = makeHomeTrash(places.homeTrash)) return failedWith(error);
        TrashOutcome outcome = moveInto(places.homeTrash, entry, name, entry, now);
        // EXDEV: the same disk shown by another mount (a bind mount), whose own trash follows.
        if (outcome.error != EXDEV) return outcome;
    }

    // A disk the desktop counts as the system's own (a tmpfs, the root's, /var's...) is one
    // whose trash it neither lists nor restores from: nothing is made there.
    if (const auto mount = mountOf(folder); mount && isSystemInternal(*mount)) return {};
    const std::string top = topFolder(folder, entryStatus.st_dev);
    const std::string trash = topFolderTrash(top, places.uid);
    if (trash.empty()) return {}; // no trash for it; nothing touched
    const std::string relative = entry.substr(top == "/" ? 1 : top.size() + 1);
    return moveInto(trash, entry, name, relative, now);
}

} // namespace octavue
