#pragma once

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace octavue::testing {

// A door between this process's CUPS clients and the test's scheduler, run by threads of its
// own. It passes everything through; slowed, it lets what the clients send reach the scheduler
// at about 5 KB a second, so that a print job takes seconds to hand over while the short
// questions of a printer lookup still go through at once. Answers are never slowed.
class CupsGate {
  public:
    static constexpr int SlowBytesPerSecond = 5120;

    // Listens at `path`, points this process's CUPS clients there (set it up before they first
    // ask) and joins each of them to the scheduler listening at `scheduler`. Check ok().
    CupsGate(const QString& path, const QString& scheduler);
    ~CupsGate();
    CupsGate(const CupsGate&) = delete;
    CupsGate& operator=(const CupsGate&) = delete;

    bool ok() const { return listener_ >= 0; }
    void setSlow(bool slow) { slow_ = slow; }

  private:
    void accepting();
    void passing(int from, int to, bool slowed);

    std::string scheduler_;
    int listener_ = -1;
    std::atomic<bool> slow_ = false;
    std::thread accepter_;
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> passers_;
};

} // namespace octavue::testing
