#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace octavue {

// SIGTERM, SIGINT and SIGHUP (a logout, a Ctrl+C, a closed terminal) end the program as
// "Quitter" does, through the window thread: every window hidden at once, then every event
// loop left, a modal window's too, so that main() returns. Left to their default action, they
// would end the window thread alone while a thread held by the kernel (a listing of a mount that
// no longer answers) kept the process, its X connection and every window on the screen, frozen.
// The handler only writes a byte to a socket the window thread watches. One at a time, made
// after the application.
class QuitOnSignals : public QObject {
    Q_OBJECT

  public:
    QuitOnSignals();
    ~QuitOnSignals() override;

  private:
    void quit();

    int sockets_[2] = {-1, -1}; // the handler writes to [0], the window thread reads [1]
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace octavue
