#pragma once

#include <string>

namespace octavue {

// The user's home folder, the one the whole program goes by: $HOME when it is an absolute path,
// else the home folder of the user's account (userAccount()), else "" for none. A HOME that is
// empty or relative counts as unset. The bytes are kept as the system gives them.
std::string homeFolder();

} // namespace octavue
