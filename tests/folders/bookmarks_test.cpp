/*
 * Runs bookmarks() over texts holding one "file:" address per line, and compares the pairs of
 * folder path and label it returns, order included, with a table.
 */
#include "places.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

using Marks = std::vector<std::pair<std::string, std::string>>;
using namespace std::string_view_literals;

TEST(Bookmarks, ReadsLocalFoldersWithTheirLabels) {
    struct Case {
        const char* what;
        std::string_view text;
        Marks marks;
    } cases[] = {
        {"a label after the address",
         "file:///home/u/My%20Files Mes fichiers",
         {{"/home/u/My Files", "Mes fichiers"}}},
        {"no label", "file:///home/u/Work", {{"/home/u/Work", ""}}},
        {"a label keeps its blanks and bytes",
         "file:///a  deux  blancs \xE9t\xE9",
         {{"/a", " deux  blancs \xE9t\xE9"}}},
        {"%-codes become bytes, in either case",
         "file:///caf%E9/%c3%a9t%C3%A9/100%25",
         {{"/caf\xE9/\xC3\xA9t\xC3\xA9/100%", ""}}},
        {"a % that starts no code stays", "file:///a%zz/b%4/c%", {{"/a%zz/b%4/c%", ""}}},
        {"a code for the byte 0 leaves the line out", "file:///a%00b\nfile:///c", {{"/c", ""}}},
        {"so does the byte 0 itself", "file:///a\0b\nfile:///c"sv, {{"/c", ""}}},
        {"this machine named", "file://localhost/x\nFILE://LocalHost/y", {{"/x", ""}, {"/y", ""}}},
        {"other machines and other kinds of address",
         "sftp://host/home/u Serveur\nsmb://host/share\ntrash:///\nfile://host/x\n"
         "file:relative\nfile://\nhttps://example.org/\n/home/u/plain\n",
         {}},
        {"the lines in their order, blank ones and DOS ends passed over",
         "\nfile:///one Un\r\n\r\nfile:///two\r\n",
         {{"/one", "Un"}, {"/two", ""}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(bookmarks(c.text), c.marks) << c.what;
}

} // namespace
} // namespace octavue
