/*
 * Fills the message templates with error numbers.
 */
#include "print_messages.h"

#include "app_error.h"

#include <cstring>

namespace octavue {
std::string systemFailureMessage(int code) {
    // PrintSystemError's code is 0 by default, for which strerror() would describe no failure.
    if (code == 0) return messages::UnknownSystemFailure;
    return formatMessage(messages::SystemFailure, {std::to_string(code), std::strerror(code)});
}

std::string outputErrorMessage(int code) {
    return formatMessage(messages::OutputError, {std::to_string(code)});
}

} // namespace octavue
