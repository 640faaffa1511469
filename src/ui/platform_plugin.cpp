/*
 * Picks the Qt platform plugin through the environment, reports a failed start in plain words, and
 * titles the window under Wayland. The order matters: the choice is written before the application
 * is made, the guard spans its making, and the title comes after, since it asks which plugin is
 * running.
 */
#include "platform_plugin.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace octavue {
namespace {

// One slot for the process, so guards must not overlap: a second would save endOnFatal here as its
// own predecessor, and the next warning would call itself without end.
QtMessageHandler previousHandler = nullptr;

// An empty value counts as unset, so a blank DISPLAY does not select xcb.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    return value;
}

void endOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::fprintf(stderr,
                 "octavue : impossible d'ouvrir les fenêtres : le module de plateforme Qt "
                 "« %s » n'a pas pu démarrer.\n",
                 platform.isEmpty() ? "par défaut" : platform.constData());
    // Flushed by hand because _Exit runs no exit handlers and may leave streams unwritten.
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE); // the application is half made: nothing to tidy
}

} // namespace

std::optional<std::string> preferredPlatform(const Session& session) {
    if (session.qpaPlatform) return {};
    // Qt tries the plugins of a list in turn: Wayland still serves when the X server is gone.
    if (session.display) return session.waylandDisplay ? "xcb;wayland" : "xcb";
    if (session.waylandDisplay) return "wayland";
    return {};
}

void choosePlatformPlugin() {
    const Session session{variable("QT_QPA_PLATFORM"), variable("DISPLAY"),
                          variable("WAYLAND_DISPLAY")};
    if (const auto platform = preferredPlatform(session))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}

PlatformStartGuard::PlatformStartGuard() {
    previousHandler = qInstallMessageHandler(endOnFatal);
}

PlatformStartGuard::~PlatformStartGuard() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

void titleWhereTheProgramDrawsIt(QWidget& mainWindow) {
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) &&
        mainWindow.windowTitle().isEmpty())
        mainWindow.setWindowTitle(QGuiApplication::applicationDisplayName());
}

} // namespace octavue
