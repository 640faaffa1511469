#pragma once

// Test rows that run as root mount disks and make folders immutable: changes the whole machine
// would see, and keep, if the test were killed midway. A test process that includes this header
// takes, as root, a mount namespace of its own before its main starts (while it has no other
// thread, which the system requires): every mount it makes is seen by it alone, and goes with
// it, however it ends. A folder made immutable goes with it too when it lies on one of those
// mounts (a tmpfs of the test's own).

#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <system_error>
#include <unistd.h>

namespace octavue::testing {

// True when the process has a mount namespace of its own, whose mounts under the temporary
// folder none of its parent's sees. Not as another user than root, who mounts nothing.
inline bool takeOwnMountNamespace() {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
    // Mounts made from now on propagate nowhere, even under a root whose mounts are shared. In
    // a chroot, whose root is no mount, the temporary folder's own mount (a build root's tmpfs)
    // is made private instead.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return true;
    std::error_code ignored;
    const std::string temporary = std::filesystem::temp_directory_path(ignored).string();
    return ::mount(nullptr, temporary.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

inline const bool OwnMountNamespace = takeOwnMountNamespace();

// As root with a mount namespace of its own: a tmpfs of the process's own made its temporary
// folder (TMPDIR), so that what it makes there, an immutable folder too, goes with it however
// it ends. Only the empty folder it is mounted on may stay behind. False, and the temporary
// folder left as it was, otherwise.
inline bool takeOwnTemporaryDisk() {
    if (!OwnMountNamespace) return false;
    std::error_code ignored;
    static std::string place =
        (std::filesystem::temp_directory_path(ignored) / "octavue-own-XXXXXX").string();
    if (::mkdtemp(place.data()) == nullptr) return false;
    if (::mount("tmpfs", place.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
        ::rmdir(place.c_str());
        return false;
    }
    ::setenv("TMPDIR", place.c_str(), 1);
    std::atexit([] {
        ::umount2(place.c_str(), MNT_DETACH);
        ::rmdir(place.c_str());
    });
    return true;
}

} // namespace octavue::testing
