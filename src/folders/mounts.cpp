#include "mounts.h"

#include "text_lines.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace octavue {
namespace {

// GIO's lists (GLib 2.56 on, gunixmounts: g_unix_is_system_fs_type,
// g_unix_is_system_device_path, g_unix_is_mount_path_system_internal), whole and exact: a name
// matches only itself.
constexpr std::string_view systemTypes[] = {
    "adfs",
    "afs",
    "auto",
    "autofs",
    "autofs4",
    "cgroup",
    "cgroup2",
    "configfs",
    "cxfs",
    "debugfs",
    "devfs",
    "devpts",
    "devtmpfs",
    "ecryptfs",
    "fdescfs",
    "fusectl",
    "fuse.gvfsd-fuse",
    "fuse.portal",
    "gfs",
    "gfs2",
    "gpfs",
    "hugetlbfs",
    "kernfs",
    "linprocfs",
    "linsysfs",
    "lustre",
    "lustre_lite",
    "mfs",
    "mqueue",
    "ncpfs",
    "nfsd",
    "nullfs",
    "ocfs2",
    "overlay",
    "proc",
    "procfs",
    "pstore",
    "ptyfs",
    "rootfs",
    "rpc_pipefs",
    "securityfs",
    "selinuxfs",
    "sysfs",
    "tmpfs",
    "usbfs",
};
// "/dev/loop" as written, not a loop device such as /dev/loop0.
constexpr std::string_view systemSources[] = {
    "/dev/loop", "/dev/vn", "devpts", "nfsd", "none", "sunrpc",
};
// The top folders of the file system hierarchy and a few others, with GIO's own state folders
// as Debian builds it (/var, /run).
constexpr std::string_view systemMountPoints[] = {
    "/",
    "/bin",
    "/boot",
    "/compat/linux/proc",
    "/compat/linux/sys",
    "/dev",
    "/etc",
    "/home",
    "/lib",
    "/lib64",
    "/libexec",
    "/live/cow",
    "/live/image",
    "/media",
    "/mnt",
    "/net",
    "/opt",
    "/proc",
    "/rescue",
    "/root",
    "/run",
    "/sbin",
    "/srv",
    "/sys",
    "/tmp",
    "/usr",
    "/usr/X11R6",
    "/usr/local",
    "/usr/obj",
    "/usr/ports",
    "/usr/src",
    "/usr/xobj",
    "/var",
    "/var/crash",
    "/var/local",
    "/var/log",
    "/var/log/audit",
    "/var/mail",
    "/var/run",
    "/var/tmp",
};

template <std::size_t N> bool listed(const std::string_view (&list)[N], std::string_view name) {
    return std::ranges::find(list, name) != std::end(list);
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// A field of mountinfo with its \ooo escapes turned into their bytes.
std::string unescaped(std::string_view field) {
    std::string bytes;
    bytes.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            bytes +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + field[i + 3] - '0');
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return bytes;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        if (space != 0) parts.push_back(line.substr(0, space));
        line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    }
    return parts;
}

// One line: id, parent id, major:minor, root, mount point, options, optional fields ended by
// "-", then the file system's type, its source and its own options.
std::optional<Mount> parsedLine(std::string_view line) {
    const std::vector<std::string_view> parts = fields(line);
    const auto dash = std::find(std::ranges::next(parts.begin(), 6, parts.end()), parts.end(),
                                std::string_view("-"));
    if (dash == parts.end() || parts.end() - dash < 3) return std::nullopt;
    Mount mount;
    const std::string_view id = parts[0];
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), mount.id);
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    mount.root = unescaped(parts[3]);
    mount.mountPoint = unescaped(parts[4]);
    mount.fsType = unescaped(dash[1]);
    mount.source = unescaped(dash[2]);
    if (!mount.mountPoint.starts_with('/')) return std::nullopt;
    return mount;
}

// Whether `folder` is `path` or one of the folders above it.
bool leads(std::string_view folder, std::string_view path) {
    if (!path.starts_with(folder)) return false;
    return folder.size() == path.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

} // namespace

std::vector<Mount> parseMountInfo(std::string_view text) {
    std::vector<Mount> mounts;
    for (const std::string_view line : textLines(text))
        if (auto mount = parsedLine(line)) mounts.push_back(std::move(*mount));
    return mounts;
}

std::optional<Mount> mountHolding(const std::vector<Mount>& mounts, std::string_view path,
                                  std::optional<std::uint64_t> id) {
    if (id) {
        const auto numbered = std::ranges::find(mounts, *id, &Mount::id);
        if (numbered != mounts.end()) return *numbered;
    }
    const Mount* holding = nullptr;
    for (const Mount& mount : mounts)
        if (leads(mount.mountPoint, path) &&
            (!holding || mount.mountPoint.size() >= holding->mountPoint.size()))
            holding = &mount;
    return holding ? std::optional<Mount>(*holding) : std::nullopt;
}

bool isSystemInternal(const Mount& mount) {
    const std::string_view point = mount.mountPoint;
    return listed(systemTypes, mount.fsType) || listed(systemSources, mount.source) ||
           listed(systemMountPoints, point) || point.starts_with("/dev/") ||
           point.starts_with("/proc/") || point.starts_with("/sys/") || point.ends_with("/.gvfs");
}

std::optional<Mount> mountOf(const std::string& folder) {
    std::ifstream file("/proc/self/mountinfo", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::optional<std::uint64_t> id;
#ifdef STATX_MNT_ID
    // The mount's own number tells it where paths cannot: a mount made over another's folder.
    struct statx status = {};
    if (statx(AT_FDCWD, folder.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) == 0 &&
        (status.stx_mask & STATX_MNT_ID) != 0)
        id = status.stx_mnt_id;
#endif
    return mountHolding(parseMountInfo(text), folder, id);
}

} // namespace octavue
