#include "app_error.h"

namespace octavue {

std::string formatMessage(std::string pattern, const std::string& argument) {
    if (auto at = pattern.find("%s"); at != std::string::npos) pattern.replace(at, 2, argument);
    return pattern;
}

} // namespace octavue
