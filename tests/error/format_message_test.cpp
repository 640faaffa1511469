#include "app_error.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

struct Case {
    std::string_view pattern;
    std::initializer_list<std::string_view> arguments;
    std::string_view message;
};

TEST(FormatMessage, FillsEachFieldInOrderAndNothingElse) {
    const Case cases[] = {
        {messages::CannotOpenFile, {"/tmp/a.bin"}, "Impossible d'ouvrir le fichier /tmp/a.bin"},
        // An argument is never read as a pattern: a path may hold "%s" or "%d".
        {messages::CannotOpenFile, {"/tmp/%s%d"}, "Impossible d'ouvrir le fichier /tmp/%s%d"},
        {"Erreur Win32.  Code : %d.\n%s",
         {"13", "Permission denied"},
         "Erreur Win32.  Code : 13.\nPermission denied"},
        {"Erreur E/S %d", {"103"}, "Erreur E/S 103"},
        // A field without an argument, and a lone "%", stay as they are.
        {"%s et %s", {"un"}, "un et %s"},
        {"100 %", {"x"}, "100 %"},
        {"sans champ", {}, "sans champ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatMessage(c.pattern, c.arguments), c.message) << c.pattern;
}

} // namespace
} // namespace octavue
