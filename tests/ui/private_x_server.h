#pragma once

// An X server of the test's own (Xvfb) at a chosen resolution, as a desktop sets one up: the
// screen's size in millimetres follows the resolution, and Xft.dpi in the server's resources
// says it to the programs, which is what Qt scales its windows by. Every wait is bounded and
// the server is stopped when the object goes.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace octavue::testing {

class PrivateXServer {
  public:
    // Starts Xvfb at `dpi`; display() is empty when it could not be started or set up.
    explicit PrivateXServer(int dpi) {
        int ready[2];
        if (pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC); // only the writing end is the server's
        const std::string fd = std::to_string(ready[1]), resolution = std::to_string(dpi);
        pid_ = startServer({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x2048x24",
                            "-dpi", resolution.c_str(), "-nolisten", "tcp", "-noreset"});
        close(ready[1]);
        const std::optional<std::string> number = readLine(ready[0], std::chrono::seconds(15));
        close(ready[0]);
        if (!number) return;
        const std::string display = ":" + *number;
        const std::string resources = "Xft.dpi:\t" + resolution + "\n";
        const pid_t xprop =
            spawn({"xprop", "-display", display.c_str(), "-root", "-format", "RESOURCE_MANAGER",
                   "8s", "-set", "RESOURCE_MANAGER", resources.c_str()});
        if (finished(xprop, std::chrono::seconds(10)) == 0) display_ = display;
    }

    ~PrivateXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (finished(pid_, std::chrono::seconds(5)) == -1) {
            kill(pid_, SIGKILL);
            finished(pid_, std::chrono::seconds(5));
        }
    }

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }

  private:
    // Starts the server from PATH; it is stopped with the test even when the test is killed.
    static pid_t startServer(std::vector<const char*> arguments) {
        arguments.push_back(nullptr);
        const pid_t test = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test) _exit(1); // the test has already ended
            execvp(arguments[0], const_cast<char* const*>(arguments.data()));
            _exit(127);
        }
        return pid;
    }

    // Starts `arguments` from PATH with the test's output; -1 when it could not.
    static pid_t spawn(std::vector<const char*> arguments) {
        arguments.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, arguments[0], nullptr, nullptr,
                         const_cast<char* const*>(arguments.data()), environ) != 0)
            return -1;
        return pid;
    }

    // The exit status of `pid`, or -1 when it has not ended within `limit` (or never ran).
    static int finished(pid_t pid, std::chrono::milliseconds limit) {
        if (pid <= 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        return -1;
    }

    // The first line written to `fd` within `limit`.
    static std::optional<std::string> readLine(int fd, std::chrono::milliseconds limit) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wanted{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&wanted, 1, int(left.count())) <= 0) return {};
            char c = 0;
            if (read(fd, &c, 1) != 1) return {}; // the server ended without a display
            if (c == '\n') return line;
            line += c;
        }
    }

    pid_t pid_ = -1;
    std::string display_;
};

} // namespace octavue::testing
