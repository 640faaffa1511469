#include "folder_path.h"
#include "home_folder.h"
#include "places.h"
#include "scoped_variable.h"
#include "trash.h"
#include "user_account.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace octavue {
namespace {

using testing::ScopedVariable;

// The account as the system's own non-reentrant lookup gives it; its home is "" when it is
// relative, which no one can go by.
UserAccount systemsAccount() {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr) return {};
    UserAccount account{entry->pw_name != nullptr ? entry->pw_name : "", ""};
    if (entry->pw_dir != nullptr && entry->pw_dir[0] == '/') account.home = entry->pw_dir;
    return account;
}

TEST(HomeFolder, HomeWhenAbsoluteElseTheAccountsForEveryUser) {
    const std::string account = systemsAccount().home;
    struct Case {
        const char* name;
        const char* home; // nullptr: unset
        std::string expected;
    } cases[] = {
        {"absolute, not UTF-8", "/home/caf\xE9", "/home/caf\xE9"},
        {"the root", "/", "/"},
        {"relative", "relative/home", account},
        {"a bare name", "home", account},
        {"empty", "", account},
        {"unset", nullptr, account},
    };
    // Neither settings folder is set, so that each of them is taken under the home folder.
    const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    const ScopedVariable data("XDG_DATA_HOME", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(homeFolder(), c.expected);
        // The side panel and the trash go by the same home folder.
        const PlaceSources sources = userPlaceSources();
        EXPECT_EQ(sources.home, c.expected);
        EXPECT_EQ(sources.configHome, c.expected.empty() ? "" : c.expected + "/.config");
        EXPECT_EQ(userTrashPlaces().homeTrash,
                  c.expected.empty() ? "" : cleanPath(c.expected + "/.local/share/Trash"));
    }
}

TEST(UserAccount, TooLittleRoomIsGrownUntilTheAccountFits) {
    const UserAccount expected = systemsAccount();
    // 1 byte holds no account: the lookup has to ask again with more room.
    for (const std::size_t room : {std::size_t(0), std::size_t(1), std::size_t(7)}) {
        const UserAccount account = userAccount(room);
        EXPECT_EQ(account.name, expected.name) << room;
        EXPECT_EQ(account.home, expected.home) << room;
    }
}

} // namespace
} // namespace octavue
