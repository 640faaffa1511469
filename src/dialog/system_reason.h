#pragma once

#include <QString>

namespace octavue {

// Why the system refused something, from its errno, in the program's French: a phrase that
// follows a colon ("il est déjà pris", "vous n'en avez pas le droit"…), without a final ".".
QString systemReason(int error);

} // namespace octavue
