#pragma once

// A window manager (openbox) on a test's own X server, for what only shows under one: the
// title-bar buttons it offers, which window it makes active and what a menu bar does while a
// modal window takes over. Every wait is bounded; it is stopped when the object goes.

#include <chrono>
#include <csignal>
#include <cstdlib>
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
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test) _exit(1); // the test has already ended
            setenv("DISPLAY", display.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up once it has named itself on the root window; it names itself before it has
        // finished starting, and a window shown at that moment does not become active: it is
        // given a second more.
        const std::string check = "xprop -display " + display +
                                  " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window";
        for (int tries = 0; tries < 100 && pid_ > 0; ++tries) {
            if (std::system(check.c_str()) == 0) {
                running_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int tries = 0; tries < 50; ++tries) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return running_; }

  private:
    pid_t pid_ = -1;
    bool running_ = false;
};

} // namespace octavue::testing
