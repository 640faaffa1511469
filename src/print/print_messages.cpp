#include "print_messages.h"

#include "app_error.h"

#include <cstring>

namespace octavue {
namespace {

std::string withNumber(std::string pattern, int number) {
    if (auto at = pattern.find("%d"); at != std::string::npos)
        pattern.replace(at, 2, std::to_string(number));
    return pattern;
}

} // namespace

std::string systemFailureMessage(int code) {
    if (code == 0) return messages::UnknownSystemFailure;
    return formatMessage(withNumber(messages::SystemFailure, code), std::strerror(code));
}

std::string outputErrorMessage(int code) {
    return withNumber(messages::OutputError, code);
}

} // namespace octavue
