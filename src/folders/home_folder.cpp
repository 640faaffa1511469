/*
 * Looks HOME up anew at each call, the account only as a fallback.
 */
#include "home_folder.h"

#include "user_account.h"

#include <cstdlib>

namespace octavue {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    return userAccount().home;
}

} // namespace octavue
