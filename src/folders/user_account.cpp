/*
 * Looks up the running user with getpwuid_r, retrying with a larger buffer while the entry does
 * not fit, and copies the strings out before that buffer goes.
 */
#include "user_account.h"

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace octavue {
namespace {

// No account needs more: a database that asks for more than this is not answered.
constexpr std::size_t maxRoom = std::size_t(1) << 20;

std::size_t suggestedRoom() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    return suggested > 0 ? std::size_t(suggested) : 1024;
}

} // namespace

UserAccount userAccount(std::size_t firstRoom) {
    std::vector<char> room(firstRoom > 0 ? firstRoom : suggestedRoom());
    passwd entry = {};
    passwd* found = nullptr;
    for (;;) {
        const int error = getpwuid_r(getuid(), &entry, room.data(), room.size(), &found);
        if (error == 0) break;
        if (error != ERANGE || room.size() >= maxRoom) return {};
        // From 1024 this goes 2048, 4096 and on; the cap gives one last try at exactly maxRoom.
        room.resize(std::min(room.size() * 2, maxRoom));
    }
    // A user without an entry is error 0 with a null result.
    if (found == nullptr) return {};
    UserAccount account;
    if (found->pw_name != nullptr) account.name = found->pw_name;
    if (found->pw_dir != nullptr && found->pw_dir[0] == '/') account.home = found->pw_dir;
    return account;
}

} // namespace octavue
