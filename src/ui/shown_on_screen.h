#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace octavue {

// Tells when what the program has drawn so far is on screen, as near as the display system lets
// a program know: on X11, once the server has answered a request sent after the drawing, since
// it handles a client's requests in turn; elsewhere (Wayland) after one refresh of the screen,
// the compositor's time to show a frame. Never later than a tenth of a second: a busy server
// does not hold what waits back for long.
class ShownOnScreen : public QObject {
  public:
    explicit ShownOnScreen(QWidget& window);
    ~ShownOnScreen() override;

    // Calls `then` once what is drawn now is on screen. Asked again before, the wait goes on
    // for what is drawn by then, within the first ask's tenth of a second, and calls the last
    // `then` only.
    void ask(std::function<void()> then);

  private:
    void check();
    void answered();
    void forgetRequest();

    QWidget& window_;
    std::function<void()> then_;
    QTimer poll_;
    std::chrono::steady_clock::time_point firstAsked_;
    unsigned request_ = 0; // the X request whose answer tells; 0 for none
};

} // namespace octavue
