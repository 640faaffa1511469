/*
 * Relays connections between a Unix socket of its own and the scheduler's. One thread accepts
 * clients and opens a scheduler connection for each; two more threads per client then copy the
 * bytes, one each way. The destructor ends them in order: accepting first, so that no connection
 * is added any more, then the sockets, which frees the copying threads to be joined.
 */
#include "cups_gate.h"

#include <QtGlobal>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace octavue::testing {
namespace {

using namespace std::chrono_literals;

// Slowed, a client's bytes go on in slices of this size, one every tenth of a second.
constexpr std::size_t SlowSlice = CupsGate::SlowBytesPerSecond / 10;

sockaddr_un unixAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed, so copying at most one byte less than the field holds leaves the
    // ending zero in place.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

int unixSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool writeAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer an error here, not a SIGPIPE that would end the
        // process.
        const ssize_t written = ::send(socket, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

CupsGate::CupsGate(const QString& path, const QString& scheduler)
    : scheduler_(scheduler.toStdString()) {
    const sockaddr_un address = unixAddress(path.toStdString());
    listener_ = unixSocket();
    if (listener_ < 0) return;
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    // Set only once the socket listens: on failure the variable keeps its earlier value.
    qputenv("CUPS_SERVER", path.toUtf8());
    accepter_ = std::thread([this] { accepting(); });
}

CupsGate::~CupsGate() {
    if (listener_ < 0) return;
    ::shutdown(listener_, SHUT_RDWR); // ends accept()
    accepter_.join();
    ::close(listener_);
    for (int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
    for (std::thread& passer : passers_) passer.join();
    // Closed after the joins, so that no descriptor number is reused while a thread still reads or
    // writes it.
    for (int socket : sockets_) ::close(socket);
}

void CupsGate::accepting() {
    const sockaddr_un address = unixAddress(scheduler_);
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0 && errno == EINTR) continue;
        if (client < 0) return;
        const int scheduler = unixSocket();
        if (scheduler < 0 || ::connect(scheduler, reinterpret_cast<const sockaddr*>(&address),
                                       sizeof address) != 0) {
            // As if the scheduler itself had refused the client.
            if (scheduler >= 0) ::close(scheduler);
            ::close(client);
            continue;
        }
        const std::lock_guard lock(mutex_);
        sockets_.insert(sockets_.end(), {client, scheduler});
        passers_.emplace_back([=, this] { passing(client, scheduler, true); });
        passers_.emplace_back([=, this] { passing(scheduler, client, false); });
    }
}

void CupsGate::passing(int from, int to, bool slowed) {
    char buffer[65536];
    for (;;) {
        // Looked up before each recv(), so setSlow() also acts on connections already open. A slow
        // slice is 5120 / 10 = 512 bytes, followed by a 100 ms pause.
        const bool slow = slowed && slow_;
        const ssize_t read = ::recv(from, buffer, slow ? SlowSlice : sizeof buffer, 0);
        if (read < 0 && errno == EINTR) continue;
        // A read of 0 is the end of the stream. It is passed on below by closing only the write
        // side, so the answer can still come back the other way.
        if (read <= 0 || !writeAll(to, buffer, std::size_t(read))) break;
        if (slow) std::this_thread::sleep_for(100ms);
    }
    ::shutdown(to, SHUT_WR);
}

} // namespace octavue::testing
