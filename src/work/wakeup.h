#pragma once

namespace octavue {

// A file descriptor that another thread makes readable, to wake a thread waiting in poll().
class Wakeup {
  public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    int fd() const { return fd_; } // -1 when the system had none to give
    void wake();

  private:
    int fd_;
};

} // namespace octavue
