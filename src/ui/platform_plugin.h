#pragma once

#include <optional>
#include <string>

class QWidget;

namespace octavue {

// What of the session the choice of Qt's platform plugin looks at; each absent when unset.
struct Session {
    std::optional<std::string> qpaPlatform;    // QT_QPA_PLATFORM: the user's own choice
    std::optional<std::string> display;        // DISPLAY: an X server, XWayland on Wayland
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
};

// The platform plugin to ask Qt for, or nothing to leave Qt its own choice. The windows have
// fixed places, which X lets a program keep and Wayland does not: where an X server is
// reachable it is used, on a Wayland desktop too; without one, a Wayland session gets Qt's
// Wayland plugin. A user's own QT_QPA_PLATFORM always wins.
std::optional<std::string> preferredPlatform(const Session& session);

// Applies that choice to this process's environment. Call before the application is made.
void choosePlatformPlugin();

// While it lives, a platform plugin that cannot start (no display, a missing plugin) ends the
// process with a message on stderr and exit status 1, where Qt would abort and dump core.
// Lives around the making of the application, and no longer: a fatal error later is a fault.
class PlatformStartGuard {
  public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

// Qt's Wayland plugin draws the title bar itself with the window's own title, which the main
// window leaves empty: there it gets the application's title, which X desktops show for it.
void titleWhereTheProgramDrawsIt(QWidget& mainWindow);

} // namespace octavue
