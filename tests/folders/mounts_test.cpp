#include "mounts.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

TEST(ParseMountInfo, TakesEachLinesMountWithItsPathsDecoded) {
    struct Case {
        const char* line;
        std::optional<Mount> mount;
    } cases[] = {
        // No optional field; one; two.
        {"27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard",
         Mount{27, "/", "/", "ext4", "/dev/vda"}},
        {"36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue",
         Mount{36, "/mnt1", "/mnt2", "ext3", "/dev/root"}},
        {"41 31 0:38 / /sys/fs/cgroup/unified rw shared:9 master:2 - cgroup2 cgroup2 rw",
         Mount{41, "/", "/sys/fs/cgroup/unified", "cgroup2", "cgroup2"}},
        // A space, a tab, a newline and a backslash as the kernel writes them, an escaped byte
        // that is not UTF-8 and one written as it is; a \ without three octal digits kept.
        {"90 27 8:17 /a\\040b /media/u/Ma\\040cl\\351\\011\\012\\134 rw - vfat /dev/sdb1 rw",
         Mount{90, "/a b", "/media/u/Ma cl\xE9\t\n\\", "vfat", "/dev/sdb1"}},
        {"91 27 0:60 / /media/u/caf\xE9\\04 rw - fuse.sshfs u@h:/x\\040y rw",
         Mount{91, "/", "/media/u/caf\xE9\\04", "fuse.sshfs", "u@h:/x y"}},
        {"95 27 0:50 / /run/user/1000 rw,nosuid - tmpfs none rw,mode=700",
         Mount{95, "/", "/run/user/1000", "tmpfs", "none"}},
        // Not of mountinfo's form.
        {"", std::nullopt},
        {"27 1 254:0 / / rw,relatime ext4 /dev/vda rw", std::nullopt}, // no "-"
        {"27 1 254:0 / / rw,relatime - ext4", std::nullopt},           // no source
        {"x 1 254:0 / / rw - ext4 /dev/vda rw", std::nullopt},         // no number
        {"27 1 254:0 / relative rw - ext4 /dev/vda rw", std::nullopt}, // a point not absolute
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<Mount> mounts = parseMountInfo(c.line);
        if (c.mount) {
            ASSERT_EQ(mounts.size(), 1u);
            EXPECT_EQ(mounts[0], *c.mount)
                << mounts[0].id << " [" << mounts[0].root << "] [" << mounts[0].mountPoint << "] ["
                << mounts[0].fsType << "] [" << mounts[0].source << "]";
        } else {
            EXPECT_TRUE(mounts.empty());
        }
    }
}

TEST(MountHolding, TheNearestMountPointAboveThePathOrTheMountsOwnNumber) {
    const std::vector<Mount> mounts =
        parseMountInfo("1 0 254:0 / / rw - ext4 /dev/vda rw\n"
                       "2 1 8:17 / /media/u/key rw - vfat /dev/sdb1 rw\n"
                       "3 1 8:33 / /media/u/key2 rw - ext4 /dev/sdc1 rw\n"
                       "4 1 254:2 / /home rw - ext4 /dev/vda2 rw\n"
                       "5 1 0:40 / /home rw - tmpfs tmpfs rw\n" // over the one before
                       "6 1 8:49 / /media/u/Ma\\040cl\\351 rw - exfat /dev/sdd1 rw\n");
    struct Case {
        const char* path;
        std::optional<std::uint64_t> id;
        std::uint64_t expected;
    } cases[] = {
        {"/media/u/key/a/b", std::nullopt, 2},
        {"/media/u/key", std::nullopt, 2},
        {"/media/u/key2/a", std::nullopt, 3}, // "key" leads the name, not the path
        {"/media/u/keyring", std::nullopt, 1},
        {"/home/u", std::nullopt, 5},
        {"/media/u/Ma cl\xE9/f", std::nullopt, 6},
        {"/", std::nullopt, 1},
        {"/media/u/key/a", 3, 3},  // the number decides...
        {"/media/u/key/a", 99, 2}, // ...when it is listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<Mount> mount = mountHolding(mounts, c.path, c.id);
        ASSERT_TRUE(mount.has_value());
        EXPECT_EQ(mount->id, c.expected);
    }
    EXPECT_FALSE(mountHolding({}, "/home/u", std::nullopt).has_value());
    EXPECT_FALSE(mountHolding(parseMountInfo("2 1 8:17 / /media/u/key rw - vfat /dev/sdb1 rw"),
                              "/home/u", std::nullopt)
                     .has_value());
}

// GIO's rule: a name in one of its lists matches only itself; three folders count with all
// that lies under them, and any folder named .gvfs.
TEST(IsSystemInternal, AsTheDesktopsFileLayerHasIt) {
    struct Case {
        const char* fsType;
        const char* source;
        const char* mountPoint;
        bool internal;
    } cases[] = {
        {"vfat", "/dev/sdb1", "/media/u/KEY", false},
        {"ext4", "/dev/sdc1", "/run/media/u/DATA", false},
        {"ext2", "/dev/loop0", "/home/u/image", false}, // a loop device is not "/dev/loop"
        {"fuse.sshfs", "u@host:/srv", "/home/u/remote", false},
        {"nfs4", "server:/export", "/srv/nfs", false},
        {"ext4", "/dev/sdb1", "/devices", false},
        {"ext4", "/dev/sdb1", "/usr/local/data", false},
        {"ext4", "/dev/sdb1", "/home/u/.gvfs/a", false},
        {"ext4", "/dev/sdb1", "/home/u/x.gvfs", false},
        // By the type.
        {"tmpfs", "tmpfs", "/media/u/RAM", true},
        {"overlay", "overlay", "/merged", true},
        {"fuse.gvfsd-fuse", "gvfsd-fuse", "/run/user/1000/gvfs", true},
        {"devtmpfs", "udev", "/somewhere", true},
        // By the source.
        {"ramfs", "none", "/srv/ram", true},
        {"ext4", "/dev/loop", "/srv/image", true},
        // By where it is mounted.
        {"ext4", "/dev/vda1", "/", true},
        {"ext4", "/dev/vda2", "/home", true},
        {"xfs", "/dev/vdb", "/var", true},
        {"xfs", "/dev/vdc", "/run", true},
        {"ext4", "/dev/sdb1", "/usr/local", true},
        {"ext4", "/dev/sdb1", "/dev/shm/x", true},
        {"ext4", "/dev/sdb1", "/proc/x", true},
        {"ext4", "/dev/sdb1", "/sys/x", true},
        {"ext4", "/dev/sdb1", "/home/u/.gvfs", true},
    };
    for (const Case& c : cases) {
        const Mount mount{1, "/", c.mountPoint, c.fsType, c.source};
        EXPECT_EQ(isSystemInternal(mount), c.internal)
            << c.fsType << " " << c.source << " on " << c.mountPoint;
    }
}

} // namespace
} // namespace octavue
