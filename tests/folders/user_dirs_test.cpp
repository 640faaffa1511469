/*
 * Runs standardFolders over a table of settings texts, each paired with a home folder and the list
 * of paths it must give. The lists are compared whole, so a missing, extra or misplaced path fails
 * the case. The result follows an order of its own, not the file's: Templates comes before
 * Documents in the first text but after Videos in the result.
 */
#include "places.h"

#include <gtest/gtest.h>

namespace octavue {
namespace {

using Folders = std::vector<std::string>;
using namespace std::string_view_literals;

// A line that does not have the exact form (known name, no blanks around the equals sign, closed
// quotes, absolute or $HOME path) is passed over without spoiling the others.
TEST(StandardFolders, ReadsTheLinesTheDesktopWrites) {
    struct Case {
        const char* what;
        // A view with its own length, because one text holds a byte 0: read as a C string, it
        // would stop at "/a and lose the XDG_VIDEOS_DIR line.
        std::string_view text;
        // Replaces $HOME only at the start of a path. When empty, lines with $HOME give nothing,
        // while "/v" still counts.
        const char* home;
        // A folder set twice appears once, with its last readable value: Old then New gives
        // /home/u/New. If that value is the home folder itself, the folder drops out.
        Folders folders;
    } cases[] = {
        {"the desktop's file, shown in the panel's order",
         "# This file is written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n"
         "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
         "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
         "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         "/home/u",
         {"/home/u/Desktop", "/home/u/Documents", "/home/u/Downloads", "/home/u/Music",
          "/home/u/Pictures", "/home/u/Videos", "/home/u/Templates", "/home/u/Public"}},
        {"an absolute path", "XDG_MUSIC_DIR=\"/data/music\"", "/home/u", {"/data/music"}},
        {"names that are not UTF-8 stay bytes",
         "XDG_DOWNLOAD_DIR=\"$HOME/T\xE9l\xE9\x63hargements\"",
         "/home/u",
         {"/home/u/T\xE9l\xE9\x63hargements"}},
        {"the shell's escapes",
         "XDG_MUSIC_DIR=\"$HOME/a \\\"b\\\" \\\\c \\$d \\`e\"",
         "/home/u",
         {"/home/u/a \"b\" \\c $d `e"}},
        {"a backslash before another character stays",
         "XDG_MUSIC_DIR=\"/a\\b\"",
         "/home/u",
         {"/a\\b"}},
        {"$HOME later on is text", "XDG_MUSIC_DIR=\"/data/$HOME\"", "/home/u", {"/data/$HOME"}},
        {"an escaped $HOME is a relative path", "XDG_MUSIC_DIR=\"\\$HOME/Music\"", "/home/u", {}},
        {"the home folder turns a folder off",
         "XDG_DESKTOP_DIR=\"$HOME\"\nXDG_MUSIC_DIR=\"$HOME/\"\nXDG_VIDEOS_DIR=\"/home/u\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Pictures\"",
         "/home/u",
         {"/home/u/Pictures"}},
        {"a later line sets the folder again",
         "XDG_MUSIC_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/New\"\n"
         "XDG_VIDEOS_DIR=\"$HOME/Videos\"\nXDG_VIDEOS_DIR=\"$HOME/\"",
         "/home/u",
         {"/home/u/New"}},
        {"blanks around a line and DOS line ends",
         "  \tXDG_MUSIC_DIR=\"$HOME/Music\"  \r\n\r\n   \n\tXDG_VIDEOS_DIR=\"/v\"\t",
         "/home/u",
         {"/home/u/Music", "/v"}},
        {"lines the desktop never writes",
         "XDG_FOO_DIR=\"$HOME/Foo\"\n"
         "xdg_music_dir=\"$HOME/Music\"\n"
         "XDG_MUSIC_DIR = \"$HOME/Music\"\n"
         "XDG_MUSIC_DIR=$HOME/Music\n"
         "XDG_MUSIC_DIR=\"$HOME/Music\n"
         "XDG_MUSIC_DIR=\"$HOME/Music\\\"\n"
         "XDG_MUSIC_DIR=\"$HOME/Music\" # mine\n"
         "XDG_MUSIC_DIR=\"Music\"\n"
         "XDG_MUSIC_DIR=\"$HOMEDIR/Music\"\n"
         "# XDG_MUSIC_DIR=\"$HOME/Music\"\n"
         "XDG_DIR=\"/x\"\n"
         "XDG_MUSIC_DIR\n",
         "/home/u",
         {}},
        {"a byte 0 in the path passes the line over",
         "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_MUSIC_DIR=\"/a\0b\"\nXDG_VIDEOS_DIR=\"$HOME/V\0\""sv,
         "/home/u",
         {"/home/u/Music"}},
        {"a line that cannot be read keeps the one before",
         "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_MUSIC_DIR=\"Relative\"",
         "/home/u",
         {"/home/u/Music"}},
        {"without a home folder only absolute paths count",
         "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_VIDEOS_DIR=\"/v\"",
         "",
         {"/v"}},
        {"an empty file", "", "/home/u", {}},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide those after it.
    for (const Case& c : cases) EXPECT_EQ(standardFolders(c.text, c.home), c.folders) << c.what;
}

} // namespace
} // namespace octavue
