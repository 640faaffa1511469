#pragma once

#include <chrono>
#include <cups/cups.h>

namespace octavue {

// A connection to the CUPS scheduler on which no wait goes on past `deadline`, so that a
// scheduler that is down or frozen gives an error instead of a long wait. libcups keeps its
// state per thread: a connection is used on the thread that made it.
class CupsConnection {
  public:
    // Connects to the scheduler that the CUPS client settings name. Throws PrintSystemError
    // with the system's error number (ECONNREFUSED, ENOENT, ETIMEDOUT…).
    explicit CupsConnection(std::chrono::steady_clock::time_point deadline);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* http() const { return http_; }

    // Throws PrintSystemError unless the scheduler answered the last request, even with "not
    // found": ETIMEDOUT when it kept silent too long, else the connection's error number, or 0.
    void checkAnswered() const;
    // The same for a request whose answer is `response` (null when none came); frees it.
    void checkAnswered(ipp_t* response) const;

  private:
    static int giveUp(http_t* http, void* connection);
    static constexpr std::chrono::milliseconds Slice{100};

    const std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
    bool timedOut_ = false;
};

} // namespace octavue
