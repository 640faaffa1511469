// Return in the open dialog to the first page on screen, as a user sees it. For each open the
// program is started anew; Alt+N opens the dialog, the file's path is typed, and Return is timed
// to the moment the X server's pixels show the viewer's first page. A file of 1 KiB and one of
// 1 GiB that begins with the same bytes take turns; the medians of each and their difference
// are printed.
//
//   scripts/private-x build/bench/first_page_user_bench build/octavue [RUNS] [--uncached]
//
// RUNS opens of each size (9 by default). With --uncached the large file is dropped from the
// page cache before each of its opens. The first page's pixels are found beforehand: those that
// the two files' viewers, left to settle, show alike and that a third file, of other first
// bytes, shows otherwise: the codes and characters of the first page, nothing else.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/magic.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t Small = 1024;
constexpr std::size_t Large = std::size_t(1) << 30;

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

// Waits until `done` holds, polling, for at most `limit`. False when it never did.
bool waitUntil(const std::function<bool()>& done, Clock::duration limit,
               Clock::duration poll = 10ms) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

// ---- The files -------------------------------------------------------------------------

// `size` bytes beginning with `head`, the rest of no pattern a disk could shrink.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& head, std::size_t size) {
    std::vector<std::uint8_t> chunk(std::size_t(1) << 20);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot write " + path.string());
    for (std::size_t done = 0; done < size;) {
        for (std::size_t i = 0; i + 8 <= chunk.size(); i += 8) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            std::memcpy(chunk.data() + i, &state, 8);
        }
        if (done == 0) std::copy(head.begin(), head.end(), chunk.begin());
        const std::size_t part = std::min(chunk.size(), size - done);
        if (::write(fd, chunk.data(), part) != ssize_t(part)) fail("cannot write " + path.string());
        done += part;
    }
    ::fsync(fd);
    ::close(fd);
}

// The file out of the page cache: the next open reads it from the disk.
void dropFromCache(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// ---- The X server ----------------------------------------------------------------------

class Server {
  public:
    Server() : display_(XOpenDisplay(nullptr)) {
        if (!display_) fail("no X display: run this under scripts/private-x");
        // A window looked at may go meanwhile (a completion list closing): Xlib's own handler
        // would end the benchmark for it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int event, error, major, minor;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            fail("the X server has no XTEST");
        root_ = DefaultRootWindow(display_);
        // The pointer out of the way: no tooltip shows as a window of the program's.
        XTestFakeMotionEvent(display_, -1, 0, 0, CurrentTime);
        XFlush(display_);
        pid_ = XInternAtom(display_, "_NET_WM_PID", False);
    }
    ~Server() { XCloseDisplay(display_); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    Display* display() const { return display_; }
    int width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
    int height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

    // The windows of the process `pid` on screen.
    std::vector<Window> windowsOf(pid_t pid) const {
        std::vector<Window> shown;
        Window rootBack, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, root_, &rootBack, &parent, &children, &count)) return shown;
        for (unsigned i = 0; i < count; ++i)
            if (isViewable(children[i]) && pidOf(children[i]) == pid) shown.push_back(children[i]);
        if (children) XFree(children);
        return shown;
    }

    void focus(Window window) const {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    void key(KeySym symbol, KeySym with = NoSymbol) const {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (code == 0) fail("no key for a character of the path");
        // A symbol on its key's second level needs Shift.
        if (with == NoSymbol && XkbKeycodeToKeysym(display_, code, 0, 0) != symbol)
            with = XK_Shift_L;
        const KeyCode modifier = with == NoSymbol ? 0 : XKeysymToKeycode(display_, with);
        if (modifier) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (modifier) XTestFakeKeyEvent(display_, modifier, False, CurrentTime);
        XFlush(display_);
    }

    void type(const std::string& text) const {
        for (const char c : text) {
            const char name[2] = {c, '\0'};
            const KeySym symbol = c == '/'   ? XK_slash
                                  : c == '.' ? XK_period
                                  : c == '-' ? XK_minus
                                  : c == '_' ? XK_underscore
                                             : XStringToKeysym(name);
            key(symbol);
            std::this_thread::sleep_for(5ms);
        }
    }

    // The screen's pixels, as 0xRRGGBB, a row after the other.
    std::vector<std::uint32_t> pixels() const {
        XImage* image = XGetImage(display_, root_, 0, 0, unsigned(width()), unsigned(height()),
                                  AllPlanes, ZPixmap);
        if (!image) fail("cannot read the screen");
        std::vector<std::uint32_t> out(std::size_t(width()) * std::size_t(height()));
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                out[std::size_t(y) * std::size_t(width()) + std::size_t(x)] =
                    std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return out;
    }

  private:
    bool isViewable(Window window) const {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, window, &attributes) &&
               attributes.map_state == IsViewable;
    }
    long pidOf(Window window) const {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display_, window, pid_, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && items == 1)
            pid = long(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    Display* display_;
    Window root_;
    Atom pid_;
};

// A stretch of the screen read again and again through shared memory: cheap enough to poll.
class ScreenArea {
  public:
    ScreenArea(const Server& server, int x, int y, int width, int height)
        : server_(server), x_(x), y_(y) {
        Display* display = server.display();
        const int screen = DefaultScreen(display);
        image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                                 unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr,
                                 &segment_, unsigned(width), unsigned(height));
        if (!image_) fail("no shared memory image");
        segment_.shmid =
            shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line * height), IPC_CREAT | 0600);
        if (segment_.shmid < 0) fail("no shared memory");
        void* memory = shmat(segment_.shmid, nullptr, 0);
        // Marked for removal at once: it goes with the last process that holds it, whatever
        // happens to this one.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (memory == reinterpret_cast<void*>(-1)) fail("cannot attach shared memory");
        segment_.shmaddr = image_->data = static_cast<char*>(memory);
        segment_.readOnly = False;
        if (!XShmAttach(display, &segment_)) fail("cannot share memory with the X server");
        XSync(display, False);
    }
    ~ScreenArea() {
        XShmDetach(server_.display(), &segment_);
        XDestroyImage(image_);
        shmdt(segment_.shmaddr);
    }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    void read() const {
        XShmGetImage(server_.display(), DefaultRootWindow(server_.display()), image_, x_, y_,
                     AllPlanes);
    }
    std::uint32_t at(int x, int y) const {
        return std::uint32_t(XGetPixel(image_, x - x_, y - y_) & 0xFFFFFF);
    }

  private:
    const Server& server_;
    int x_, y_;
    XShmSegmentInfo segment_ = {};
    XImage* image_ = nullptr;
};

// ---- The program -----------------------------------------------------------------------

// The program, started anew, with its main window on screen; ended when this goes.
class Program {
  public:
    Program(const Server& server, const std::string& path) : server_(server) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
        const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) fail("cannot start " + path + ": " + std::strerror(error));
        if (!waitUntil([&] { return windows().size() == 1; }, 15s)) {
            end();
            fail("the main window did not come up");
        }
        main_ = windows().front();
        std::this_thread::sleep_for(300ms); // as a user, who looks before pressing a key
    }
    ~Program() { end(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::vector<Window> windows() const { return server_.windowsOf(pid_); }

    // Alt+N, the path typed, and a completion list closed: the dialog waits for Return.
    void typeInDialog(const fs::path& file) const {
        bool opened = false;
        // Without a window manager, a key sent before the program has taken in its focus is
        // lost: pressed again.
        for (int tries = 0; tries < 3 && !opened; ++tries) {
            server_.focus(main_);
            server_.key(XK_n, XK_Alt_L);
            opened = waitUntil([&] { return windows().size() == 2; }, 3s);
        }
        if (!opened) fail("Alt+N did not open the dialog");
        const auto shown = windows();
        const Window dialog = shown[0] == main_ ? shown[1] : shown[0];
        server_.focus(dialog);
        std::this_thread::sleep_for(200ms);
        server_.type(file.string());
        std::this_thread::sleep_for(500ms);
        if (windows().size() > 2) { // a completion list takes the next key
            server_.key(XK_Escape);
            if (!waitUntil([&] { return windows().size() == 2; }, 3s))
                fail("the completion list stayed");
        }
        std::this_thread::sleep_for(200ms);
    }

    void pressReturn() const { server_.key(XK_Return); }

  private:
    // Ends the program as a session would, at once if it does not listen.
    void end() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 5s)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }

    const Server& server_;
    pid_t pid_ = -1;
    Window main_ = 0;
};

// ---- The first page's pixels -------------------------------------------------------------

// The pixels that show the first page's bytes: where the viewers of the two sizes agree and
// a viewer of other bytes differs. With the colour each must have.
struct FirstPage {
    int left = 0, top = 0, right = 0, bottom = 0; // the stretch that holds them
    std::vector<std::pair<int, int>> points;
    std::vector<std::uint32_t> colours;

    // Whether `area` shows the page's pixels above the row `below` (the points go row by row).
    bool shownIn(const ScreenArea& area, int below) const {
        for (std::size_t i = 0; i < points.size() && points[i].second < below; ++i)
            if (area.at(points[i].first, points[i].second) != colours[i]) return false;
        return true;
    }
};

using Screen = std::vector<std::uint32_t>;

// The screen once the viewer of `file` has settled, twice, more than a text cursor's blink
// apart: a pixel that differs between the two blinks, and tells nothing of the page.
std::pair<Screen, Screen> settled(const Server& server, const std::string& program,
                                  const fs::path& file) {
    Program running(server, program);
    running.typeInDialog(file);
    running.pressReturn();
    std::this_thread::sleep_for(3s);
    Screen first = server.pixels();
    std::this_thread::sleep_for(700ms);
    return {std::move(first), server.pixels()};
}

FirstPage findFirstPage(const Server& server, const std::string& program, const fs::path& small,
                        const fs::path& large, const fs::path& other) {
    const auto [a, a2] = settled(server, program, small);
    const auto [b, b2] = settled(server, program, large);
    const auto [c, c2] = settled(server, program, other);
    FirstPage page;
    page.left = server.width(), page.top = server.height();
    for (int y = 0; y < server.height(); ++y)
        for (int x = 0; x < server.width(); ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(server.width()) + std::size_t(x);
            const bool steady = a[i] == a2[i] && b[i] == b2[i] && c[i] == c2[i];
            if (!steady || a[i] != b[i] || a[i] == c[i]) continue;
            page.points.emplace_back(x, y);
            page.colours.push_back(a[i]);
            page.left = std::min(page.left, x), page.right = std::max(page.right, x + 1);
            page.top = std::min(page.top, y), page.bottom = std::max(page.bottom, y + 1);
        }
    if (page.points.size() < 100) fail("the first page could not be told apart on screen");
    return page;
}

// Return to the first page on screen, in milliseconds. The page's top lines are watched, a
// small read that keeps the server free for the program; once they show, the whole page is
// checked.
double timeOpen(const Server& server, const std::string& program, const fs::path& file,
                const FirstPage& page) {
    const int width = page.right - page.left, height = page.bottom - page.top;
    const ScreenArea whole(server, page.left, page.top, width, height);
    const ScreenArea top(server, page.left, page.top, width, std::min(height, 32));
    Program running(server, program);
    running.typeInDialog(file);
    const auto start = Clock::now();
    running.pressReturn();
    for (;;) {
        top.read();
        if (page.shownIn(top, page.top + 32)) {
            whole.read();
            if (page.shownIn(whole, page.bottom)) break;
        }
        if (Clock::now() - start > 20s) fail("the first page of " + file.string() + " never came");
        std::this_thread::sleep_for(500us);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// First bytes that show every code, and others that differ from them at each place.
std::vector<std::uint8_t> head(std::uint8_t shift) {
    std::vector<std::uint8_t> bytes(Small);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i + shift);
    return bytes;
}

int run(int argc, char** argv) {
    if (argc < 2) fail("usage: first_page_user_bench PROGRAM [RUNS] [--uncached]");
    const std::string program = fs::absolute(argv[1]).string();
    int runs = 9;
    bool uncached = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--uncached") == 0)
            uncached = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }

    Server server;
    std::string pattern = (fs::temp_directory_path() / "first-page-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("cannot make a folder in the temporary folder");
    const fs::path folder = pattern;
    struct Cleanup {
        fs::path folder;
        ~Cleanup() { fs::remove_all(folder); }
    } cleanup{folder};
    struct statfs disk = {};
    if (uncached && ::statfs(pattern.c_str(), &disk) == 0 && disk.f_type == TMPFS_MAGIC)
        fail("--uncached: the temporary folder is a tmpfs, whose files are always in memory; "
             "set TMPDIR to a folder on a disk");
    // Lower-case names that no other name in the folder begins like.
    const fs::path small = folder / "petit", large = folder / "grand", other = folder / "autre";
    writeFile(small, head(0), Small);
    writeFile(large, head(0), Large);
    writeFile(other, head(0x55), Small);

    const FirstPage page = findFirstPage(server, program, small, large, other);
    std::printf("first page: %zu pixels in %dx%d+%d+%d\n", page.points.size(),
                page.right - page.left, page.bottom - page.top, page.left, page.top);

    std::vector<double> smallTimes, largeTimes;
    const auto openSmall = [&] { smallTimes.push_back(timeOpen(server, program, small, page)); };
    const auto openLarge = [&] {
        if (uncached) dropFromCache(large);
        largeTimes.push_back(timeOpen(server, program, large, page));
    };
    for (int i = 0; i < runs; ++i) {
        // Each size first in turn, so that neither gains from coming after the other.
        if (i % 2 == 0)
            openSmall(), openLarge();
        else
            openLarge(), openSmall();
        std::printf("run %d: 1 KiB %.1f ms, 1 GiB %.1f ms\n", i + 1, smallTimes.back(),
                    largeTimes.back());
        std::fflush(stdout);
    }
    const double a = median(smallTimes), b = median(largeTimes);
    std::printf("Return to the first page, medians of %d: 1 KiB %.1f ms, 1 GiB%s %.1f ms, "
                "difference %.1f ms\n",
                runs, a, uncached ? " (from the disk)" : "", b, b - a);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "first_page_user_bench: %s\n", error.what());
        return 1;
    }
}
