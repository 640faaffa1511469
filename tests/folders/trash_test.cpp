/*
 * Trashes entries for real and reads back what is on disk: the entry under files/, its .trashinfo
 * under info/, and what had to stay untouched. Most cases are rows of a table, whose setup lays
 * out files, and mounts where needed, and returns a Scene; one test body then runs moveToTrash on
 * each item and compares the state before and after. The fixture records mounts, modes and
 * immutable folders as they are made, so that TearDown can undo them before the temporary folder
 * is removed. Rows that need root skip themselves otherwise. A few plain tests at the end cover
 * the trash's place, the date and the escaping.
 */
#include "own_mounts.h"
#include "scoped_variable.h"
#include "temp_dir.h"
#include "trash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace octavue {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t deletionTime = 1700000000; // 2023-11-14T22:13:20Z
constexpr uid_t nobody = 65534;

// ---- What is on disk -------------------------------------------------------------------------

void describeInto(const fs::path& path, const std::string& relative,
                  std::vector<std::string>& lines) {
    // The status of the entry itself, not of what it points to. With a status that followed links,
    // a link to a folder would be walked as a folder, and a link to its own parent would never
    // end.
    const auto status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
        lines.push_back(relative + " -> " + fs::read_symlink(path).native());
    } else if (fs::is_directory(status)) {
        lines.push_back(relative + "/");
        // Each level adds its name to `relative`, so b.bin in album/sub is listed as "./sub/b.bin
        // = bb" when album is described. The text therefore does not depend on where the album
        // lies, and can be compared before and after a move.
        for (const auto& entry : fs::directory_iterator(path))
            describeInto(entry.path(), relative + "/" + entry.path().filename().native(), lines);
    } else if (fs::is_regular_file(status)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        lines.push_back(relative + " = " + bytes.str());
    } else {
        lines.push_back(relative + " ?");
    }
}

// An entry as text: each thing in it with its kind, its bytes or where it points. Never follows
// a link; "(missing)" when there is nothing there.
std::string describe(const fs::path& path) {
    // lstat, so a dangling link counts as present and is described by its target.
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0) return "(missing)";
    std::vector<std::string> lines;
    describeInto(path, ".", lines);
    // A folder is listed in no particular order, which may change with a move; sorting makes equal
    // trees give equal text.
    std::ranges::sort(lines);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// True only when nothing is there. A refusal on the way, such as EACCES, gives false, so a check
// that something is gone cannot pass because it could not be looked at.
bool missing(const fs::path& path) {
    struct stat status = {};
    return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

// A folder that cannot be opened gives an empty list and no exception, so "no names" also covers a
// trash that was never made. Callers that need the folder to exist check that apart.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error))
        names.push_back(it->path().filename().native());
    return names;
}

// The permission bits with setuid, setgid and sticky, without the file type. An entry that cannot
// be read gives 0.
unsigned modeOf(const fs::path& path) {
    struct stat status = {};
    return lstat(path.c_str(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

// Each folder from the root down to `path`, with its mode, owner and disk: what another user
// may do on the way, to read when a row that runs as another user fails.
std::string accessAlong(const fs::path& path) {
    std::string text;
    fs::path along;
    for (const fs::path& part : path) {
        along /= part;
        struct stat status = {};
        char line[64];
        if (lstat(along.c_str(), &status) != 0) {
            text += along.native() + " (missing)\n";
            // Nothing below a part that cannot be looked at can be reached, so its line is the
            // last.
            break;
        }
        std::snprintf(line, sizeof line, " %04o %u:%u dev %lu\n", unsigned(status.st_mode & 07777),
                      unsigned(status.st_uid), unsigned(status.st_gid),
                      static_cast<unsigned long>(status.st_dev));
        text += along.native() + line;
    }
    return text;
}

// ---- The .trashinfo file, read back ------------------------------------------------------

struct TrashInfo {
    // All the lines as read, so a test can also check that the file holds nothing more than it
    // should.
    std::vector<std::string> lines;
    std::string path; // as written, encoded
    std::string date;
};

// The values are taken undecoded after their keys, 5 characters for "Path=" and 13 for
// "DeletionDate=". A file that cannot be opened gives no lines and empty values.
TrashInfo readTrashInfo(const fs::path& file) {
    TrashInfo info;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        info.lines.push_back(line);
        if (line.starts_with("Path=")) info.path = line.substr(5);
        if (line.starts_with("DeletionDate=")) info.date = line.substr(13);
    }
    return info;
}

// The bytes a Path= value stands for; nullopt when an escape is broken.
std::optional<std::string> decodePath(std::string_view encoded) {
    std::string bytes;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            bytes += encoded[i];
            continue;
        }
        // An escape needs two characters after the "%". In "a%4" the "%" is at 1 and 1 + 2 reaches
        // the size 3, so it is broken; in "%41" it is at 0, 2 is still inside, and the byte is
        // "A".
        if (i + 2 >= encoded.size()) return std::nullopt;
        const std::string hex(encoded.substr(i + 1, 2));
        // Checked before std::stoi, which would accept a sign or a space as the first character
        // and throw when there is no digit at all.
        if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1])))
            return std::nullopt;
        bytes += char(std::stoi(hex, nullptr, 16));
        // Steps over the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return bytes;
}

// Whether every byte of a Path= value is one a URL path keeps, or a %XX escape.
bool escapedAsUrl(std::string_view encoded) {
    return std::ranges::all_of(encoded, [](char c) {
        // Unsigned first, since std::isalnum is undefined for a negative char. Bytes from 0x80 up
        // are refused whatever the locale calls a letter. A lone "%" passes here: whether its
        // digits follow is for decodePath to tell.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && (std::isalnum(u) || std::strchr("-._~/%", c) != nullptr);
    });
}

// Uses the process's time zone, so the expected date is right on any machine. strftime returns the
// length it wrote, 19 here, which sizes the string.
std::string localDate(std::time_t time) {
    std::tm local = {};
    localtime_r(&time, &local);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local));
}

// ---- Moving as another user --------------------------------------------------------------

// moveToTrash run in a child process that has become the user `uid` (and its group).
TrashOutcome trashAs(uid_t uid, const std::string& path, const TrashPlaces& places) {
    // The outcome comes back through this pipe, since the child works on its own copy of the
    // memory: two ints first, then the bytes of trashedAs up to the end of the stream.
    int pipe[2];
    if (::pipe(pipe) != 0) return TrashOutcome{false, -1, {}};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        // The order matters: groups first, then the group id, then the user id, because a process
        // that has given up root may no longer change its groups. Real, effective and saved ids
        // are all set, so that nothing of root is left to return to.
        if (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
            setresuid(uid, uid, uid) != 0)
            _exit(2);
        const TrashOutcome outcome = moveToTrash(path, places, deletionTime);
        const int head[2] = {outcome.moved ? 1 : 0, outcome.error};
        if (write(pipe[1], head, sizeof head) != ssize_t(sizeof head)) _exit(3);
        if (write(pipe[1], outcome.trashedAs.data(), outcome.trashedAs.size()) < 0) _exit(3);
        // _exit, not exit: the child must not run the test program's exit handlers, nor flush
        // buffered output that the parent will also write.
        _exit(0);
    }
    // The parent's writing end has to go before it reads: while it is open, the loop below would
    // never see the end of the stream.
    close(pipe[1]);
    // Kept when the fork fails or the child ends before reporting. An error of -1 is no errno
    // value, so a row waiting for EACCES or EPERM fails on it.
    TrashOutcome outcome{false, -1, {}};
    int head[2] = {};
    if (child > 0 && read(pipe[0], head, sizeof head) == ssize_t(sizeof head)) {
        outcome = TrashOutcome{head[0] != 0, head[1], {}};
        char buffer[4096];
        for (ssize_t got; (got = read(pipe[0], buffer, sizeof buffer)) > 0;)
            outcome.trashedAs.append(buffer, std::size_t(got));
    }
    close(pipe[0]);
    int status = 0;
    // Reaps the child so it does not stay a zombie. Its exit status is not used: a missing head
    // has already told of a failure.
    if (child > 0) waitpid(child, &status, 0);
    return outcome;
}

// ---- Disks of their own -----------------------------------------------------------------

// Runs `command` (a program's path, then its arguments), its output thrown away. True when it
// ended with 0.
bool ran(std::vector<std::string> command) {
    // execv wants an array of writable strings ended by a null pointer. The pointers lead into
    // `command`, this function's own copy, which must not change after this.
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv failed, as when the program is not installed; the parent then
        // sees a code other than 0 and returns false.
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// `image` on a free loop device, which lets it go by itself once nothing holds the device. The
// device held open (its path in `device`), or -1 with why in `why`.
int attachLoop(const std::string& image, std::string& device, std::string& why) {
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        why = std::string("no loop devices here: ") + std::strerror(errno);
        return -1;
    }
    const int backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
    int held = -1;
    // The text is built at once, while errno is still that of the open above. It is reported if
    // the image could not be opened, for then the loop does not run.
    std::string reason = std::string("cannot open the image: ") + std::strerror(errno);
    // Another test may take the same free device first (ctest -j): the next one is asked for.
    for (int tries = 0; backing >= 0 && tries < 50; ++tries) {
        const int number = ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            reason = std::string("no free loop device: ") + std::strerror(errno);
            break;
        }
        device = "/dev/loop" + std::to_string(number);
        const int fd = open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            reason = "cannot open " + device + ": " + std::strerror(errno);
            break;
        }
        // Zeroed, so what is not set below keeps its default: the whole image from its first byte.
        loop_config config = {};
        config.fd = unsigned(backing);
        // Autoclear frees the device at its last close. A descriptor must therefore stay open
        // until the mount holds the device, which is why this function returns one.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
            held = fd;
            break;
        }
        // Saved before close(), which may change errno, and which the EBUSY test below would then
        // misread.
        const int error = errno;
        reason = "cannot set up " + device + ": " + std::strerror(error);
        close(fd);
        // EBUSY means another process set up this device between the question and the answer, so
        // another is asked for, 50 times at most. Any other error would only come again.
        if (error != EBUSY) break;
    }
    // The loop device keeps its own reference to the image once set up, so this descriptor is no
    // longer needed.
    if (backing >= 0) close(backing);
    close(control);
    if (held < 0) why = reason;
    return held;
}

// ---- The table ---------------------------------------------------------------------------

enum class Expect { Moved, NoTrash, Failed };

// `recorded` is an absolute path in the home trash and one relative to the top folder in a disk's
// own trash. Rows that expect no move leave it empty, since it is not read there.
struct Item {
    std::string path;     // what is trashed, as given
    std::string recorded; // the bytes Path= must decode to
};

// What a row's setting up made.
struct Scene {
    TrashPlaces places;
    std::vector<Item> items;         // trashed in turn
    std::string trash;               // the trash they go to ("" for none)
    std::vector<std::string> kept;   // must stay as they were
    std::vector<std::string> absent; // must not be made
    // Empty for a move made in the test's own process.
    std::optional<uid_t> runAs;      // trashed by a child process of this user
    // Not empty means the rest of the scene may be half made: the test stops before it trashes
    // anything.
    std::string skip;                // why the row cannot run here
};

class TrashTest;

// The setup takes the fixture because it runs inside the test, not when the table is built.
// Nothing is created on disk for a row that a filter leaves out.
struct Row {
    const char* name;
    Expect expect;
    std::vector<int> errors; // for Failed: one of these
    std::function<Scene(TrashTest&)> setup;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// Holds the temporary folder a row works in, and the means to lay it out. Whatever would keep that
// folder from being removed is noted as it is made: mounts, changed modes and immutable
// attributes.
class TrashTest : public ::testing::TestWithParam<Row> {
  public:
    void TearDown() override {
        // Left as they were found, whatever a row did: then the temporary folder can go.
        for (const std::string& folder : immutable_) setImmutable(folder, false);
        for (const auto& [folder, mode] : modes_) chmod(folder.c_str(), mode);
        // Last mounted, first unmounted, since a bind mount may show a folder of a disk mounted
        // before it. MNT_DETACH takes the mount out of the tree at once even if something still
        // uses it.
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it)
            if (umount2(it->c_str(), MNT_DETACH) != 0)
                ADD_FAILURE() << "could not unmount " << *it << ": " << std::strerror(errno);
    }

    // The temporary folder as its real path, what a trashinfo records.
    std::string root() const { return fs::canonical(temp_.path()).native(); }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }
    std::string homeTrash() const { return at("home/.local/share/Trash"); }
    // The effective user, who owns what the tests create. It names the per-user trash on other
    // disks, as in .Trash-1000 for user 1000.
    TrashPlaces places() const { return {.homeTrash = homeTrash(), .uid = unsigned(geteuid())}; }
    std::string uidText() const { return std::to_string(geteuid()); }

    // Makes the parents too, and leaves a folder that is already there as it is, so a mount point
    // can be asked for twice.
    std::string folder(const std::string& relative) const {
        fs::create_directories(at(relative));
        return at(relative);
    }
    std::string file(const std::string& relative, const std::string& bytes) const {
        fs::create_directories(fs::path(at(relative)).parent_path());
        std::ofstream(at(relative), std::ios::binary) << bytes;
        return at(relative);
    }
    // The parent folder must exist already, unlike for file(). The target is stored as given, so a
    // relative one is read from the link's own folder.
    std::string link(const std::string& relative, const std::string& target) const {
        fs::create_symlink(target, at(relative));
        return at(relative);
    }
    void chmodFor(const std::string& path, mode_t mode) {
        // The old mode is noted before the change, so TearDown restores it even if a later step of
        // the setup fails.
        modes_.emplace_back(path, modeOf(path));
        // A failed assertion leaves this function only; the test body finds it through
        // HasFatalFailure() after the setup.
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << std::strerror(errno);
    }

    // A disk of its own at `relative`, as a USB key is: an ext2 file system in an image, on a
    // loop device. The desktop counts it as a disk of the user's (mounts.h). "" when it cannot
    // be mounted, with why in `why`.
    std::string disk(const std::string& relative, std::string& why) {
        if (geteuid() != 0) {
            why = "not root: this row mounts a disk (CI runs as root)";
            return {};
        }
        // Numbered by the mounts made so far, so two disks of one test get two images. The image
        // lies in the temporary folder, outside the disk it becomes.
        const std::string image = file("images/" + std::to_string(mounts_.size()) + ".img", "");
        // Growing the empty file to 4 MiB (4 << 20 bytes) gives the file system its size. -F is
        // needed because mkfs otherwise objects to a target that is not a block device.
        if (truncate(image.c_str(), 4 << 20) != 0 || !ran({mkfs, "-q", "-F", image})) {
            why = std::string("cannot make an ext2 image with ") + mkfs + " (e2fsprogs)";
            return {};
        }
        std::string device;
        const int held = attachLoop(image, device, why);
        if (held < 0) return {};
        const std::string place = folder(relative);
        bool mounted = false;
        // Some kernels have no driver named ext2 and mount such a file system through ext4. Once
        // one type works, the `||` keeps the next from mounting over it.
        for (const char* type : {"ext2", "ext4"})
            mounted = mounted || mount(device.c_str(), place.c_str(), type, MS_NOSUID | MS_NODEV,
                                       nullptr) == 0;
        if (!mounted) why = "cannot mount " + device + ": " + std::strerror(errno);
        close(held); // the mount holds the device now, and lets it go with itself
        if (!mounted) return {};
        // Noted only once mounted, since TearDown reports a failure for a place it cannot unmount.
        keep(place);
        return place;
    }
    // A tmpfs of its own at `relative`, a file system the desktop counts as the system's.
    std::string tmpfs(const std::string& relative, std::string& why) {
        if (geteuid() != 0) {
            why = "not root: this row mounts a tmpfs (CI runs as root)";
            return {};
        }
        const std::string place = folder(relative);
        if (mount("tmpfs", place.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0755") !=
            0) {
            why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return {};
        }
        keep(place);
        return place;
    }
    // `source` shown again at `relative` by a bind mount: the home trash's disk, another mount.
    std::string bind(const std::string& source, const std::string& relative, std::string& why) {
        if (geteuid() != 0) {
            why = "not root: this row makes a bind mount (CI runs as root)";
            return {};
        }
        const std::string place = folder(relative);
        if (mount(source.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why = std::string("cannot bind mount here: ") + std::strerror(errno);
            return {};
        }
        keep(place);
        return place;
    }
    static bool readOnly(const std::string& place, std::string& why) {
        // A remount replaces the mount's flags, so nosuid and nodev are repeated here; left out,
        // they would be dropped. The disk must have its files by now.
        if (mount(nullptr, place.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                  nullptr) == 0)
            return true;
        why = std::string("cannot make the disk read-only: ") + std::strerror(errno);
        return false;
    }

    // Sets or clears the immutable attribute of a folder: not even root may change it then.
    bool setImmutable(const std::string& path, bool on, std::string* why = nullptr) {
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // The present flags are read first and one bit is changed, so the folder's other
        // attributes survive. A file system without such attributes fails here, and the row is
        // skipped with the reason.
        bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!done && why != nullptr)
            *why = std::string("cannot make a folder immutable here: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        // Only setting is noted. TearDown calls this function with `on` false while it walks
        // immutable_, and growing the vector then would invalidate its iterator.
        if (done && on) immutable_.push_back(path);
        return done;
    }

  private:
    static constexpr const char* mkfs = "/usr/sbin/mkfs.ext2";

    // A mount made at `place`, private (seen by no other mount namespace) and undone at the end.
    void keep(const std::string& place) {
        // Noted before the mount is made private, so it is undone whatever that second call gives.
        mounts_.push_back(place);
        mount(nullptr, place.c_str(), nullptr, MS_PRIVATE, nullptr);
    }

    // Removed by its destructor, which runs after TearDown, once nothing mounted or immutable is
    // left in it.
    testing::TempDir temp_;
    std::vector<std::string> mounts_;
    std::vector<std::string> immutable_;
    std::vector<std::pair<std::string, mode_t>> modes_;
};

// A scene whose items all go to the home trash. Nothing creates that trash beforehand: moveToTrash
// has to make it.
Scene onHome(TrashTest& t, std::vector<Item> items) {
    Scene scene;
    scene.places = t.places();
    scene.items = std::move(items);
    scene.trash = t.homeTrash();
    return scene;
}

// An entry at `relative` on a disk of its own, with the trash it must go to; `prepare` lays
// out the disk's top folder first.
Scene onDisk(TrashTest& t, const std::string& relative,
             const std::function<void(const std::string& top)>& prepare,
             const std::string& trashUnderTop) {
    Scene scene;
    scene.places = t.places();
    // On failure `skip` has the reason and the scene returns without items. Callers that add to
    // the scene check `skip` first.
    const std::string top = t.disk("disk", scene.skip);
    if (top.empty()) return scene;
    prepare(top);
    // Recorded relative to the top folder: sub/notes.txt for an entry at disk/sub/notes.txt, so
    // the path still holds when the disk is mounted elsewhere.
    scene.items = {{t.file("disk/" + relative, "on another disk"), relative}};
    scene.trash = top + "/" + trashUnderTop;
    // The home trash must not even be created for an entry that stays on its own disk.
    scene.absent = {t.homeTrash()};
    return scene;
}

// A disk's top folder left as it is made.
void asMade(const std::string&) {}

const std::vector<Row> rows = {
    {"File",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         const std::string file = t.file("docs/report.txt", "quarterly");
         return onHome(t, {{file, file}});
     }},
    {"FolderWithContent",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         // A nested file, an empty folder and a relative link: describe() shows each, so losing
         // one of them or following the link changes the text.
         t.file("docs/album/a.bin", "a");
         t.file("docs/album/sub/b.bin", "bb");
         t.folder("docs/album/sub/empty");
         t.link("docs/album/sub/to-a", "../a.bin");
         const std::string album = t.at("docs/album");
         return onHome(t, {{album, album}});
     }},
    {"FolderGivenWithSlash",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         t.file("docs/album/a.bin", "a");
         // Given with a final slash, recorded without it.
         return onHome(t, {{t.at("docs/album/"), t.at("docs/album")}});
     }},
    {"SymlinkItselfNotItsTarget",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         const std::string target = t.file("docs/report.txt", "quarterly");
         t.folder("docs/folder");
         const std::string toFile = t.link("docs/link", "report.txt");
         const std::string toFolder = t.link("docs/folder-link", "folder");
         Scene scene = onHome(t, {{toFile, toFile}, {toFolder, toFolder}});
         // What the links point to has to stay: one that was followed would take the report or the
         // folder away.
         scene.kept = {target, t.at("docs/folder")};
         return scene;
     }},
    {"DanglingSymlink",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         t.folder("docs");
         const std::string link = t.link("docs/dangling", "gone");
         return onHome(t, {{link, link}});
     }},
    {"NameOfAnyBytes",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         // Latin-1, not UTF-8; "%" and spaces; a control byte; the same in the folder's name.
         const std::string file =
             t.file("d\xE9j\xE0 vu/caf\xE9 100% s\xFBr\xFF\x01 #?+&.txt", "not utf-8");
         return onHome(t, {{file, file}});
     }},
    {"LongName",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         // 255 bytes is the longest name a Linux file system usually takes, and ".trashinfo" adds
         // 10. The name in the trash must therefore be cut to 245 bytes or fewer, while Path=
         // still records the whole name.
         const std::string file = t.file("docs/" + std::string(255, 'n'), "long");
         return onHome(t, {{file, file}});
     }},
    {"SameNameTwice",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         const std::string first = t.file("a/same.txt", "first");
         const std::string second = t.file("b/same.txt", "second");
         // If the second same.txt was stored as same.txt.2, this entry finds its own name taken
         // and needs yet another one.
         const std::string third = t.file("a/same.txt.2", "third, named as the second's spot");
         return onHome(t, {{first, first}, {second, second}, {third, third}});
     }},
    {"ThroughLinkedFolder",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         const std::string real = t.file("docs/report.txt", "quarterly");
         t.link("docs-link", "docs");
         // The folder on the way is resolved, so the real path is recorded and not the one through
         // docs-link.
         return onHome(t, {{t.at("docs-link/report.txt"), real}});
     }},
    {"UnwritableFolderAsUser",
     Expect::Failed,
     {EACCES, EPERM},
     [](TrashTest& t) {
         Scene scene = onHome(t, {{t.file("locked/report.txt", "kept"), ""}});
         if (geteuid() == 0) {
             scene.skip = "running as root, whom permissions do not refuse (the next rows try "
                          "as nobody and with an immutable folder)";
             return scene;
         }
         // Read and enter, but not write: taking an entry out of a folder is a write to that
         // folder.
         t.chmodFor(t.at("locked"), 0555);
         scene.kept = {scene.items[0].path};
         return scene;
     }},
    {"UnwritableFolderAsNobody",
     Expect::Failed,
     {EACCES, EPERM},
     [](TrashTest& t) {
         Scene scene;
         if (geteuid() != 0) {
             scene.skip = "not root: this row becomes the user nobody (CI runs as root)";
             return scene;
         }
         t.chmodFor(t.root(), 0755); // nobody may go through, and write nothing of root's
         const std::string file = t.file("locked/report.txt", "kept");
         t.chmodFor(t.at("locked"), 0755); // whatever the umask: nobody sees the file, no more
         const std::string home = t.folder("nobody");
         if (chown(home.c_str(), nobody, nobody) != 0) scene.skip = "cannot give nobody a home";
         // A trash that nobody can create, in a folder of its own, so the refusal can come only
         // from the locked folder. The uid is that of the child, not of the test.
         scene.places = {.homeTrash = home + "/Trash", .uid = unsigned(nobody)};
         scene.items = {{file, ""}};
         scene.trash = scene.places.homeTrash;
         scene.kept = {file};
         scene.runAs = nobody;
         return scene;
     }},
    {"ImmutableFolder",
     Expect::Failed,
     {EPERM, EACCES},
     [](TrashTest& t) {
         Scene scene;
         if (geteuid() != 0) {
             scene.skip = "not root: only root makes a folder immutable (CI runs as root)";
             return scene;
         }
         // The whole row on a tmpfs of the test's own mount namespace: a test killed midway
         // leaves no immutable folder behind, since the tmpfs goes with the process.
         if (!testing::OwnMountNamespace) {
             scene.skip = "no mount namespace of the test's own";
             return scene;
         }
         // An empty relative path mounts over the temporary folder itself, so all that this row
         // makes afterwards lies on the tmpfs.
         if (t.tmpfs("", scene.skip).empty()) return scene;
         scene = onHome(t, {{t.file("locked/report.txt", "kept"), ""}});
         scene.kept = {scene.items[0].path};
         // Last, as nothing can be created in the folder after this. If it fails, `skip` is filled
         // and the row does not run.
         t.setImmutable(t.at("locked"), true, &scene.skip);
         return scene;
     }},
    {"VanishedEntry",
     Expect::Failed,
     {ENOENT},
     [](TrashTest& t) {
         t.folder("docs");
         Scene scene = onHome(t, {{t.at("docs/gone.txt"), ""}});
         scene.absent = {t.homeTrash()}; // nothing made for nothing
         return scene;
     }},
    {"OtherDiskOwnTrash",
     Expect::Moved,
     {},
     [](TrashTest& t) { return onDisk(t, "sub/notes.txt", asMade, ".Trash-" + t.uidText()); }},
    {"OtherDiskEntryAtTop",
     Expect::Moved,
     {},
     [](TrashTest& t) { return onDisk(t, "notes.txt", asMade, ".Trash-" + t.uidText()); }},
    {"OtherDiskSharedTrashWithStickyBit",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         Scene scene = onDisk(
             t, "sub/notes.txt",
             [](const std::string& top) {
                 fs::create_directory(top + "/.Trash");
                 // A separate chmod, since the mode given at creation is cut by the umask. The
                 // leading 1 is the sticky bit, with which users cannot remove each other's
                 // entries: the condition for using a shared .Trash.
                 chmod((top + "/.Trash").c_str(), 01777);
             },
             ".Trash/" + t.uidText());
         // Only with the disk mounted. The shared trash was fit for use, so the user's own
         // .Trash-uid must not appear beside it.
         if (scene.skip.empty()) scene.absent.push_back(t.at("disk/.Trash-" + t.uidText()));
         return scene;
     }},
    {"OtherDiskSharedTrashWithoutStickyBit",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         Scene scene = onDisk(
             t, "sub/notes.txt",
             [](const std::string& top) {
                 fs::create_directory(top + "/.Trash");
                 // Open to all but not sticky, so this .Trash must be passed over and nothing made
                 // inside it.
                 chmod((top + "/.Trash").c_str(), 0777);
             },
             ".Trash-" + t.uidText());
         if (scene.skip.empty()) scene.absent.push_back(t.at("disk/.Trash/" + t.uidText()));
         return scene;
     }},
    {"OtherDiskSharedTrashIsALink",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         Scene scene = onDisk(
             t, "sub/notes.txt",
             [](const std::string& top) {
                 fs::create_directory(top + "/elsewhere");
                 // The target would qualify by its mode: it is the link alone that rules it out.
                 chmod((top + "/elsewhere").c_str(), 01777);
                 fs::create_symlink("elsewhere", top + "/.Trash");
             },
             ".Trash-" + t.uidText());
         if (scene.skip.empty()) scene.absent.push_back(t.at("disk/elsewhere/" + t.uidText()));
         return scene;
     }},
    {"OtherDiskSharedTrashUserEntryNotAFolder",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         return onDisk(
             t, "sub/notes.txt",
             [&t](const std::string& top) {
                 fs::create_directory(top + "/.Trash");
                 chmod((top + "/.Trash").c_str(), 01777);
                 // The shared trash qualifies, but a regular file has the name its user folder
                 // needs, so the move has to fall back to .Trash-uid and not fail.
                 std::ofstream(top + "/.Trash/" + t.uidText()) << "in the way";
             },
             ".Trash-" + t.uidText());
     }},
    {"BindMountOfTheHomeTrashDisk",
     Expect::Moved,
     {},
     [](TrashTest& t) {
         // Same st_dev as the home trash, yet a rename cannot leave the mount: the mount's own
         // trash takes it.
         Scene scene;
         const std::string disk = t.disk("disk", scene.skip);
         if (disk.empty()) return scene;
         // The home trash is put on the mounted disk, so that it and the bind mount below share
         // one device number.
         scene.places = {.homeTrash = disk + "/home/.local/share/Trash", .uid = geteuid()};
         const std::string shown = t.bind(t.folder("disk/source"), "shown", scene.skip);
         if (shown.empty()) return scene;
         // Written through the bind mount, and recorded relative to that mount's top:
         // sub/notes.txt, not source/sub/notes.txt.
         scene.items = {{t.file("shown/sub/notes.txt", "bound"), "sub/notes.txt"}};
         scene.trash = shown + "/.Trash-" + t.uidText();
         return scene;
     }},
    {"ReadOnlyDiskHasNoTrash",
     Expect::NoTrash,
     {},
     [](TrashTest& t) {
         Scene scene = onDisk(t, "sub/notes.txt", asMade, "");
         if (!scene.skip.empty()) return scene;
         scene.trash.clear();
         scene.kept = {scene.items[0].path};
         scene.absent.push_back(t.at("disk/.Trash-" + t.uidText()));
         // Made read-only last, once the file is on it. If the remount fails, `skip` is filled and
         // the row is not run.
         TrashTest::readOnly(t.at("disk"), scene.skip);
         return scene;
     }},
    // The desktop would neither list nor restore a trash on these: none is made.
    {"TmpfsIsTheSystemsOwn",
     Expect::NoTrash,
     {},
     [](TrashTest& t) {
         Scene scene;
         scene.places = t.places();
         const std::string top = t.tmpfs("disk", scene.skip);
         if (top.empty()) return scene;
         scene.items = {{t.file("disk/sub/notes.txt", "on a tmpfs"), ""}};
         scene.kept = {scene.items[0].path};
         // Neither kind of trash may be made at the top, and the home trash, on another file
         // system, may not be used in its stead.
         scene.absent = {t.homeTrash(), top + "/.Trash-" + t.uidText(), top + "/.Trash"};
         return scene;
     }},
    {"DiskMountedAtAPlaceOfTheSystems",
     Expect::NoTrash,
     {},
     [](TrashTest& t) {
         // The disk that OtherDiskOwnTrash moves to its trash, mounted where GIO's file layer
         // keeps its own mounts.
         Scene scene;
         scene.places = t.places();
         const std::string top = t.disk("mounts/.gvfs", scene.skip);
         if (top.empty()) return scene;
         scene.items = {{t.file("mounts/.gvfs/sub/notes.txt", "on the system's"), ""}};
         scene.kept = {scene.items[0].path};
         scene.absent = {t.homeTrash(), top + "/.Trash-" + t.uidText()};
         return scene;
     }},
};

// Each row: its entries trashed in turn, then what lies on disk looked at.
TEST_P(TrashTest, MovesAsAFileManagerExpects) {
    const Row& row = GetParam();
    const Scene scene = row.setup(*this);
    // A failed assertion in a setup helper ends that helper only, so the test has to stop here
    // before it works on a half-made scene.
    if (HasFatalFailure()) return;
    if (!scene.skip.empty()) GTEST_SKIP() << scene.skip;

    // Described before anything moves, since the text is later compared with the entry in the
    // trash, or with the one that stayed.
    std::vector<std::string> before, keptBefore;
    for (const Item& item : scene.items) before.push_back(describe(item.path));
    for (const std::string& path : scene.kept) keptBefore.push_back(describe(path));

    // All items are trashed before any is checked, so a later move that overwrote an earlier one's
    // files would show.
    std::vector<TrashOutcome> outcomes;
    for (const Item& item : scene.items)
        outcomes.push_back(scene.runAs ? trashAs(*scene.runAs, item.path, scene.places)
                                       : moveToTrash(item.path, scene.places, deletionTime));

    for (std::size_t i = 0; i < scene.kept.size(); ++i)
        EXPECT_EQ(describe(scene.kept[i]), keptBefore[i]) << scene.kept[i] << " changed";
    for (const std::string& path : scene.absent) EXPECT_TRUE(missing(path)) << path << " was made";

    // Meaningless when the row expects no trash, as they are then relative paths; the checks below
    // use them only when `trash` is set.
    const fs::path files = fs::path(scene.trash) / "files", info = fs::path(scene.trash) / "info";
    if (row.expect != Expect::Moved) {
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const TrashOutcome& outcome = outcomes[i];
            EXPECT_FALSE(outcome.moved);
            EXPECT_TRUE(outcome.trashedAs.empty());
            if (row.expect == Expect::NoTrash) {
                EXPECT_TRUE(outcome.noTrash()) << std::strerror(outcome.error);
            } else {
                EXPECT_TRUE(outcome.failed());
                // Several values are allowed, as a refusal is told by EACCES or EPERM depending on
                // what refuses.
                EXPECT_TRUE(std::ranges::find(row.errors, outcome.error) != row.errors.end())
                    << "errno " << outcome.error << ": " << std::strerror(outcome.error);
            }
            // Nothing deleted, nothing left behind in the trash.
            EXPECT_EQ(describe(scene.items[i].path), before[i]);
        }
        // Holds for the Failed rows, whose .trashinfo must be taken back when the move does not
        // follow. The trash of VanishedEntry is also in its `absent` list, so there the folders
        // are not required.
        if (!scene.trash.empty()) {
            // The trash was ready: what failed was the move itself.
            if (std::ranges::find(scene.absent, scene.trash) == scene.absent.end()) {
                EXPECT_TRUE(fs::is_directory(info))
                    << info << ", the move failed with " << std::strerror(outcomes[0].error) << "\n"
                    << accessAlong(info) << "the entry:\n"
                    << accessAlong(scene.items[0].path);
            }
            EXPECT_TRUE(namesIn(files).empty());
            EXPECT_TRUE(namesIn(info).empty()) << "a .trashinfo left behind";
        }
        return;
    }

    // Moved: each entry gone from its place, whole in files/, its .trashinfo beside.
    std::set<std::string> names;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const TrashOutcome& outcome = outcomes[i];
        const Item& item = scene.items[i];
        SCOPED_TRACE(item.path);
        // Fatal, since an outcome that did not move has no path to follow in the checks below.
        ASSERT_TRUE(outcome.moved)
            << "errno " << outcome.error << ": " << std::strerror(outcome.error);
        EXPECT_EQ(outcome.error, 0);
        EXPECT_TRUE(missing(item.path)) << "still in its place";
        const fs::path trashed = outcome.trashedAs;
        EXPECT_EQ(trashed.parent_path(), files);
        EXPECT_EQ(describe(trashed), before[i]) << "not moved whole";
        const std::string name = trashed.filename().native();
        // insert() gives false for a name already in the set, as when same.txt is trashed twice
        // under one name.
        EXPECT_TRUE(names.insert(name).second) << "a name given twice: " << name;
        // The name leaves room for its .trashinfo: 245 + 10 is 255, the limit.
        EXPECT_LE(name.size() + std::strlen(".trashinfo"), std::size_t(NAME_MAX));

        const fs::path infoFile = info / (name + ".trashinfo");
        ASSERT_FALSE(missing(infoFile)) << infoFile;
        const TrashInfo read = readTrashInfo(infoFile);
        // Exactly the header, the path and the date; asserted because the next line reads the
        // first of them.
        ASSERT_EQ(read.lines.size(), 3u);
        EXPECT_EQ(read.lines[0], "[Trash Info]");
        EXPECT_TRUE(escapedAsUrl(read.path)) << read.path;
        const auto decoded = decodePath(read.path);
        ASSERT_TRUE(decoded.has_value()) << read.path;
        // Compared after decoding, so the test does not depend on which of the permitted
        // characters are escaped.
        EXPECT_EQ(*decoded, item.recorded) << "Path=" << read.path;
        EXPECT_TRUE(std::regex_match(read.date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")))
            << read.date;
        EXPECT_EQ(read.date, localDate(deletionTime));
        // Readable and writable by the user alone, since it tells where a private file was.
        EXPECT_EQ(modeOf(infoFile) & 0777, 0600u);
    }
    // Exactly these in the trash, in folders of the user's alone.
    EXPECT_EQ(namesIn(files).size(), outcomes.size());
    EXPECT_EQ(namesIn(info).size(), outcomes.size());
    for (const fs::path& folder : {fs::path(scene.trash), files, info})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
}

INSTANTIATE_TEST_SUITE_P(Rows, TrashTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& param) {
                             // Each row's name becomes the test's name, so it may hold only
                             // letters and digits and must be unique.
                             return param.param.name;
                         });

// ---- The places, the date ----------------------------------------------------------------

TEST(TrashPlaces, HomeTrashFromXdgDataHomeElseHome) {
    // The literal is split after \xE9 because the "a" that follows is a hex digit and would be
    // read as part of the escape.
    testing::ScopedVariable home("HOME", "/home/b\xE9"
                                         "atrice");
    {
        testing::ScopedVariable data("XDG_DATA_HOME", "/data/d\xE9j\xE0/");
        EXPECT_EQ(userTrashPlaces().homeTrash, "/data/d\xE9j\xE0/Trash");
    }
    // A variable that is unset, empty or relative counts as not given, and the default under HOME
    // applies. The cast gives the three values one type, which the braced list needs.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/share"}) {
        testing::ScopedVariable data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(userTrashPlaces().homeTrash, "/home/b\xE9"
                                               "atrice/.local/share/Trash");
    }
    EXPECT_EQ(userTrashPlaces().uid, unsigned(getuid()));
}

TEST(TrashPlaces, WithoutHomeTheAccountsHome) {
    testing::ScopedVariable home("HOME", nullptr);
    testing::ScopedVariable data("XDG_DATA_HOME", nullptr);
    const std::string trash = userTrashPlaces().homeTrash;
    // Either answer is accepted, as the machine may have no home on record for the account; a path
    // made from an empty home, such as a relative one, is not.
    EXPECT_TRUE(trash.empty() || (trash.starts_with("/") && trash.ends_with("/.local/share/Trash")))
        << trash;
}

TEST(TrashInfoDate, LocalTime) {
    // A rule written out in full, so the test needs no time zone files. In this notation CET-1 is
    // one hour ahead of UTC, with summer time from the last Sunday of March to the last of
    // October.
    testing::ScopedVariable zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // localtime_r is not bound to read TZ again by itself, so the new value is taken in here.
    tzset();
    testing::TempDir folder;
    const std::string file = folder.write("x", {1});
    const TrashPlaces places{.homeTrash = (folder.path() / "Trash").string(), .uid = getuid()};
    const TrashOutcome outcome = moveToTrash(file, places, deletionTime);
    ASSERT_TRUE(outcome.moved) << std::strerror(outcome.error);
    const TrashInfo read = readTrashInfo(folder.path() / "Trash/info/x.trashinfo");
    EXPECT_EQ(read.date, "2023-11-14T23:13:20"); // 22:13:20 UTC, in winter's CET
    unsetenv("TZ");
    tzset();
}

TEST(TrashInfoPath, EscapedAsAUrlPath) {
    testing::TempDir folder;
    // One name with each kind of byte: a space, a "%", a two-byte UTF-8 letter, a byte that is not
    // UTF-8, and marks that a URL keeps.
    const std::string file = folder.write("a b%c\xC3\xA9\xFF~_-.x", {1});
    const TrashPlaces places{.homeTrash = (folder.path() / "Trash").string(), .uid = getuid()};
    ASSERT_TRUE(moveToTrash(file, places, deletionTime).moved);
    const TrashInfo read =
        readTrashInfo(folder.path() / "Trash/info/a b%c\xC3\xA9\xFF~_-.x.trashinfo");
    const std::string folderPath = fs::canonical(folder.path()).native();
    // The folder's part is cut by its unescaped length, which fits only if no character of that
    // path needs an escape: one space would shift the cut by two. In the rest, the space becomes
    // %20, "%" becomes %25, and each byte from 0x80 up gets its own escape.
    EXPECT_EQ(read.path.substr(folderPath.size()), "/a%20b%25c%C3%A9%FF~_-.x");
}

// An empty path is reported as nothing there. The root, and paths ending in "." or "..", give no
// name to store an entry under, so they are turned down as invalid even though /tmp exists.
TEST(MoveToTrash, NothingToNameIsRefused) {
    const TrashPlaces places{.homeTrash = "/nonexistent/Trash", .uid = getuid()};
    EXPECT_EQ(moveToTrash("", places, deletionTime).error, ENOENT);
    EXPECT_EQ(moveToTrash("/", places, deletionTime).error, EINVAL);
    EXPECT_EQ(moveToTrash("/tmp/..", places, deletionTime).error, EINVAL);
    EXPECT_EQ(moveToTrash("/tmp/.", places, deletionTime).error, EINVAL);
}

} // namespace
} // namespace octavue
