#pragma once

// A window manager (openbox) on a test's own X server, for what only shows under one: the
// title-bar buttons it offers, which window it makes active and what a menu bar does while a
// modal window takes over. Every wait is bounded; it is stopped when the object goes.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace octavue::testing {

class WindowManager {
  public:
    // Starts openbox on `display`; running() is false when it did not come up.
    explicit WindowManager(const std::string& display) {
        std::string folder =
            (std::filesystem::temp_directory_path() / "octavue-wm-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return;
        folder_ = folder;
        // Openbox runs its startup command once it has finished starting, just before it
        // takes its first event: a window shown from then on is managed as usual.
        const std::string started = (folder_ / "started").string();
        const std::string startup = "touch " + started;
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test) _exit(1); // the test has already ended
            setenv("DISPLAY", display.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; tries < 500 && pid_ > 0; ++tries) {
            if (std::filesystem::exists(started)) {
                running_ = true;
                break;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1; // it ended at start
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    ~WindowManager() {
        stop();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return running_; }

  private:
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int tries = 0; tries < 50; ++tries) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    bool running_ = false;
};

} // namespace octavue::testing
