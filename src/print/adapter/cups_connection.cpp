#include "cups_connection.h"

#include "print_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace octavue {
namespace {

// The error of one connection attempt to `address`, 0 when it connects.
int connectError(http_addr_t& address, int msec) {
    const int socket =
        ::socket(httpAddrFamily(&address), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) return errno;
    int error = 0;
    if (::connect(socket, &address.addr, socklen_t(httpAddrLength(&address))) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd connecting{socket, POLLOUT, 0};
            const int ready = ::poll(&connecting, 1, msec);
            socklen_t size = sizeof error;
            if (ready == 0)
                error = ETIMEDOUT;
            else if (ready < 0 || ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    ::close(socket);
    return error;
}

// Why the scheduler cannot be reached. libcups puts a code of its own in errno when a
// connection fails, so the system's is learnt from an attempt of ours.
int unreachableError(int msec) {
    http_addrlist_t* addresses =
        httpAddrGetList(cupsServer(), AF_UNSPEC, std::to_string(ippPort()).c_str());
    int error = 0;
    for (http_addrlist_t* address = addresses; address; address = address->next)
        if ((error = connectError(address->addr, msec)) == 0) break;
    httpAddrFreeList(addresses);
    return error;
}

// The milliseconds left until `deadline`, at least 1: libcups takes 0 as "no limit".
int msecLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<std::int64_t>(left.count(), 1));
}

} // namespace

CupsConnection::CupsConnection(std::chrono::steady_clock::time_point deadline)
    : deadline_(deadline) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         msecLeft(deadline_), nullptr);
    if (!http_) throw PrintSystemError{unreachableError(msecLeft(deadline_))};
    // libcups asks after each silent slice whether to go on waiting: the bound is kept to
    // within a slice.
    httpSetTimeout(http_, std::chrono::duration<double>(Slice).count(), &CupsConnection::giveUp,
                   this);
}

CupsConnection::~CupsConnection() {
    httpClose(http_);
}

int CupsConnection::giveUp(http_t*, void* connection) {
    auto& self = *static_cast<CupsConnection*>(connection);
    if (std::chrono::steady_clock::now() < self.deadline_) return 1;
    self.timedOut_ = true;
    return 0;
}

void CupsConnection::checkAnswered() const {
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND) return;
    throw PrintSystemError{timedOut_ ? ETIMEDOUT : httpError(http_)};
}

void CupsConnection::checkAnswered(ipp_t* response) const {
    if (response) {
        ippDelete(response);
        return;
    }
    throw PrintSystemError{timedOut_ ? ETIMEDOUT : httpError(http_)};
}

} // namespace octavue
