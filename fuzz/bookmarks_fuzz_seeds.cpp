// Writes the inputs of the bookmarks reader's tests, one file each, into the folder given as
// argument: the text of a GTK bookmarks file.
#include "seed_files.h"

int main(int argc, char** argv) {
    return octavue::fuzzing::writeSeeds(
        argc, argv, "bookmarks_fuzz_seeds",
        {
            {"label", "file:///home/u/My%20Files Mes fichiers"},
            {"no-label", "file:///home/u/Work"},
            {"label-bytes", "file:///a  deux  blancs \xE9t\xE9"},
            {"codes", "file:///caf%E9/%c3%a9t%C3%A9/100%25"},
            {"no-code", "file:///a%zz/b%4/c%"},
            {"byte-0", "file:///a%00b\nfile:///c"},
            {"localhost", "file://localhost/x\nFILE://LocalHost/y"},
            {"other-addresses",
             "sftp://host/home/u Serveur\nsmb://host/share\ntrash:///\nfile://host/x\n"
             "file:relative\nfile://\nhttps://example.org/\n/home/u/plain\n"},
            {"line-ends", "\nfile:///one Un\r\n\r\nfile:///two\r\n"},
        });
}
