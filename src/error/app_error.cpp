/*
 * Fills a pattern in one left-to-right pass; arguments are copied in as they are, and a "%s"
 * inside one is not expanded.
 */
#include "app_error.h"

namespace octavue {

std::string formatMessage(std::string_view pattern,
                          std::initializer_list<std::string_view> arguments) {
    std::string message;
    auto argument = arguments.begin();
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const bool field = pattern[at] == '%' && at + 1 < pattern.size() &&
                           (pattern[at + 1] == 's' || pattern[at + 1] == 'd');
        // Once the arguments run out, fields stay as written: "%s/%d" with only "a" gives "a/%d".
        if (field && argument != arguments.end()) {
            message += *argument++;
            ++at;
        } else {
            message += pattern[at];
        }
    }
    return message;
}

} // namespace octavue
