#include "wakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace octavue {

Wakeup::Wakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Wakeup::~Wakeup() {
    if (fd_ >= 0) close(fd_);
}

void Wakeup::wake() {
    if (fd_ >= 0) eventfd_write(fd_, 1); // never blocks: at worst the counter is already set
}

} // namespace octavue
