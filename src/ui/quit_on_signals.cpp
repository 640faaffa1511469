#include "quit_on_signals.h"

#include <QApplication>
#include <QWidget>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace octavue {
namespace {

constexpr std::array Signals = {SIGTERM, SIGINT, SIGHUP};

// Where the handler writes; a plain int, which a handler may read.
volatile std::sig_atomic_t wakeSocket = -1;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(wakeSocket, &byte, 1); // a full socket already holds a wake-up
    errno = saved;
}

void handleSignals(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Signals) sigaction(number, &action, nullptr);
}

} // namespace

QuitOnSignals::QuitOnSignals() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0) return;
    wakeSocket = sockets_[0];
    notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitOnSignals::quit);
    handleSignals(onSignal);
}

QuitOnSignals::~QuitOnSignals() {
    if (!notifier_) return;
    handleSignals(SIG_DFL);
    wakeSocket = -1;
    notifier_.reset();
    close(sockets_[0]);
    close(sockets_[1]);
}

void QuitOnSignals::quit() {
    char bytes[16];
    while (read(sockets_[1], bytes, sizeof bytes) > 0) {
    }
    // Gone from the screen at once, whatever the event loops still have to finish.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QCoreApplication::exit(0);
}

} // namespace octavue
