#pragma once

#include <cstddef>
#include <string>

namespace octavue {

// The account of the user running the program, as the system's user database has it. Name and
// home folder are bytes, as the database gives them.
struct UserAccount {
    std::string name;
    std::string home; // "" unless the database gives an absolute path

    bool operator==(const UserAccount&) const = default;
};

// Looks up the account of getuid(); empty when the database has none (a container's made-up
// id). The lookup starts with `firstRoom` bytes of room, 0 for what the system suggests, and
// doubles it, up to 1 MiB, while the system answers that the account does not fit.
UserAccount userAccount(std::size_t firstRoom = 0);

} // namespace octavue
