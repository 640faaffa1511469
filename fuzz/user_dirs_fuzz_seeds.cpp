// Writes the inputs of the user-dirs.dirs reader's tests, one file each, into the folder given
// as argument: the home folder, a line end, then the file's text.
#include "seed_files.h"

#include <string>

namespace {

// Puts /home/u and a line end before `text`, the shape that user_dirs_fuzz.cpp cuts at the first
// line end: inHome("XDG_MUSIC_DIR=\"/data/music\"") becomes the home folder /home/u and a file of
// one line. The lines of `text` may hold more line ends, as only the first one separates.
std::string inHome(const std::string& text) {
    // The "turned-off" seed spells /home/u out in its own text to name the home folder itself, so
    // a change of this path must be made there too.
    return "/home/u\n" + text;
}

} // namespace

// Each name becomes a file in the folder, so two seeds of one name would leave only the later one.
// "no-home" does without inHome and starts with the line end, which gives the reader an empty home
// folder.
int main(int argc, char** argv) {
    // In "bytes" the c after \xE9 is spelled \x63, because a hex escape takes in all the hex
    // digits that follow it and would swallow a plain c.
    return octavue::fuzzing::writeSeeds(
        argc, argv, "user_dirs_fuzz_seeds",
        {
            {"desktop", inHome("# This file is written by xdg-user-dirs-update\n"
                               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                               "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                               "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n"
                               "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n"
                               "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                               "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                               "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
                               "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n")},
            {"absolute", inHome("XDG_MUSIC_DIR=\"/data/music\"")},
            {"bytes", inHome("XDG_DOWNLOAD_DIR=\"$HOME/T\xE9l\xE9\x63hargements\"")},
            {"escapes", inHome("XDG_MUSIC_DIR=\"$HOME/a \\\"b\\\" \\\\c \\$d \\`e\"")},
            {"backslash", inHome("XDG_MUSIC_DIR=\"/a\\b\"")},
            {"home-later", inHome("XDG_MUSIC_DIR=\"/data/$HOME\"")},
            {"home-escaped", inHome("XDG_MUSIC_DIR=\"\\$HOME/Music\"")},
            {"turned-off", inHome("XDG_DESKTOP_DIR=\"$HOME\"\nXDG_MUSIC_DIR=\"$HOME/\"\n"
                                  "XDG_VIDEOS_DIR=\"/home/u\"\n"
                                  "XDG_PICTURES_DIR=\"$HOME/Pictures\"")},
            {"set-again", inHome("XDG_MUSIC_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/New\"\n"
                                 "XDG_VIDEOS_DIR=\"$HOME/Videos\"\nXDG_VIDEOS_DIR=\"$HOME/\"")},
            {"blanks", inHome("  \tXDG_MUSIC_DIR=\"$HOME/Music\"  \r\n\r\n   \n"
                              "\tXDG_VIDEOS_DIR=\"/v\"\t")},
            {"never-written", inHome("XDG_FOO_DIR=\"$HOME/Foo\"\n"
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
                                     "XDG_MUSIC_DIR\n")},
            {"kept", inHome("XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_MUSIC_DIR=\"Relative\"")},
            {"no-home", "\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_VIDEOS_DIR=\"/v\""},
        });
}
