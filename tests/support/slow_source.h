#pragma once

// A slow source for tests: serves a copy of a real file through slow_fuse.py (a small FUSE
// filesystem beside this header) at a bounded rate, optionally shrinking or hanging after some
// bytes, or with a folder beside it whose listing hangs. Needs root, /dev/fuse, python3-fusepy and
// fuse3 (scripts/setup installs them). When any of it is missing the constructor throws with the
// reason, so the test fails: a test that needs a slow source never passes without one.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace octavue::testing {

class SlowSource {
  public:
    // What the source does once `after` bytes have been served: keep serving, cut the file to
    // `after` bytes, leave every read hanging until the source is stopped, or serve the bytes
    // of a second file of the same size, with new times, as a file written anew in place. With
    // ListingHangs the file keeps serving, and hangingFolder() is a folder whose listing, and
    // the status of anything in it, hang until the source is stopped.
    enum Then { KeepsServing, ShrinksAfter, HangsAfter, ListingHangs, RewrittenAfter };

    // Serves `source` as path() at `mibPerSecond`, all readers together; returns once the file
    // can be opened there.
    SlowSource(const std::filesystem::path& source, double mibPerSecond, Then then = KeepsServing,
               std::int64_t after = 0, const std::filesystem::path& second = {}) {
        const std::filesystem::path script = serverScript();
        if (script.empty()) fail("its server slow_fuse.py is not found beside " __FILE__);
        if (::access("/dev/fuse", R_OK | W_OK) != 0) fail("/dev/fuse cannot be used");
        if (::access(Python, X_OK) != 0) fail(std::string(Python) + " is missing");

        std::string pattern =
            (std::filesystem::temp_directory_path() / "octavue-slow-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fail("no folder for its mount");
        folder_ = pattern;
        std::filesystem::create_directory(folder_ / "mount");
        path_ = folder_ / "mount" / source.filename();
        start(script, source, mibPerSecond, then, after, second);
        waitForMount(std::filesystem::file_size(source));
    }

    ~SlowSource() { stop(); }
    SlowSource(const SlowSource&) = delete;
    SlowSource& operator=(const SlowSource&) = delete;

    // The slow file.
    std::string path() const { return path_.string(); }

    // With ListingHangs, the folder whose listing hangs.
    std::string hangingFolder() const { return (folder_ / "mount" / "hanging").string(); }

    // With HangsAfter or ListingHangs, the threads (their ids) whose calls the source holds:
    // each of them waits in its call until the source stops.
    std::vector<pid_t> heldReaders() const {
        std::vector<pid_t> threads;
        std::ifstream in(folder_ / "held");
        for (std::string line; std::getline(in, line) && !in.eof();)
            threads.push_back(pid_t(std::stol(line)));
        return threads;
    }

    // Unmounts and ends the server: reads still pending then fail.
    void stop() {
        if (server_ > 0) {
            ::umount2((folder_ / "mount").c_str(), MNT_DETACH);
            ::kill(server_, SIGTERM);
            if (!waitForExit(std::chrono::seconds(2))) {
                ::kill(server_, SIGKILL);
                ::waitpid(server_, nullptr, 0);
            }
            server_ = -1;
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

  private:
    static constexpr const char* Python = "/usr/bin/python3"; // Debian's, which sees fusepy
    static constexpr long FuseMagic = 0x65735546;

    // The compiler names this header relative to the build's folder, which holds the test
    // binary: the script is looked for from each folder above the binary.
    static std::filesystem::path serverScript() {
        const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
        if (here.is_absolute()) return here / "slow_fuse.py";
        std::error_code error;
        auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        for (; !error && folder.has_relative_path(); folder = folder.parent_path())
            if (std::filesystem::exists(folder / here / "slow_fuse.py"))
                return std::filesystem::canonical(folder / here / "slow_fuse.py");
        return {};
    }

    [[noreturn]] void fail(const std::string& why) {
        const std::string log = serverLog();
        stop();
        throw std::runtime_error("slow source unavailable: " + why +
                                 (log.empty() ? "" : "\nserver said: " + log));
    }

    std::string serverLog() const {
        if (folder_.empty()) return "";
        std::ifstream in(folder_ / "server.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void start(const std::filesystem::path& script, const std::filesystem::path& source,
               double mibPerSecond, Then then, std::int64_t after,
               const std::filesystem::path& second) {
        std::vector<std::string> args = {Python,          script.string(),
                                         source.string(), (folder_ / "mount").string(),
                                         "--rate",        std::to_string(mibPerSecond)};
        if (then == ShrinksAfter || then == HangsAfter)
            args.insert(args.end(), {then == ShrinksAfter ? "--shrink-after" : "--stall-after",
                                     std::to_string(after)});
        if (then == RewrittenAfter)
            args.insert(args.end(), {"--rewrite-after", std::to_string(after), second.string()});
        if (then == ListingHangs) args.push_back("--stall-listing");
        if (then == HangsAfter || then == ListingHangs)
            args.insert(args.end(), {"--stall-log", (folder_ / "held").string()});
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string log = (folder_ / "server.log").string();

        server_ = ::fork();
        if (server_ < 0) fail("fork failed");
        if (server_ == 0) {
            if (!std::freopen(log.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout))
                ::_exit(127);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }

    void waitForMount(std::uintmax_t size) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitForExit(std::chrono::milliseconds(0))) {
                server_ = -1;
                fail("its server ended at start");
            }
            struct statfs system = {};
            struct stat info = {};
            if (::statfs(path_.c_str(), &system) == 0 && system.f_type == FuseMagic &&
                ::stat(path_.c_str(), &info) == 0 && std::uintmax_t(info.st_size) == size)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        fail("the mount did not come up within 15 s");
    }

    bool waitForExit(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        for (;;) {
            const pid_t ended = ::waitpid(server_, nullptr, WNOHANG);
            if (ended == server_ || (ended < 0 && errno == ECHILD)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
    pid_t server_ = -1;
};

} // namespace octavue::testing
