#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace octavue {

// The mounts of the system, as /proc/self/mountinfo lists them. Paths are bytes, as the kernel
// gives them.

// One line of mountinfo.
struct Mount {
    std::uint64_t id = 0;   // the mount's own number, as statx's stx_mnt_id gives it too
    std::string root;       // the folder of its file system that it shows ("/" for all of it)
    std::string mountPoint; // where it shows
    std::string fsType;     // "ext4", "tmpfs", "fuse.sshfs"...
    std::string source;     // "/dev/sda1", "tmpfs", "none"...

    bool operator==(const Mount&) const = default;
};

// The mounts that the text of a mountinfo file lists, in its order. The kernel writes a space,
// tab, newline or backslash of a path or source as \040, \011, \012, \134: each \ and three
// octal digits becomes its byte. A line not of mountinfo's form is passed over.
std::vector<Mount> parseMountInfo(std::string_view text);

// The mount that the absolute, resolved `path` lies on: the one numbered `id` when it is
// listed, else the one whose mount point is the longest leading folder of `path`, the last
// listed of those at the same point (a mount hides those made there before it).
std::optional<Mount> mountHolding(const std::vector<Mount>& mounts, std::string_view path,
                                  std::optional<std::uint64_t> id);

// Whether the desktop's file layer (GIO) counts `mount` as the system's own rather than a disk
// of the user's: by its file system's type (tmpfs, proc, overlay...), its source (none,
// /dev/loop...) or where it is mounted (/, /home, /var, /run, under /dev/, /proc/ or /sys/, a
// .gvfs folder). The desktop neither lists nor restores a trash on such a mount.
bool isSystemInternal(const Mount& mount);

// The mount that the folder at the absolute, resolved path `folder` lies on, as the system has
// it now; nullopt when mountinfo cannot be read or lists none (a root outside every mount seen).
std::optional<Mount> mountOf(const std::string& folder);

} // namespace octavue
