// Writes the paths of the trash's tests, one file each, into the folder given as argument: the
// bytes of a path that a .trashinfo file records.
#include "seed_files.h"

#include <string>

int main(int argc, char** argv) {
    return octavue::fuzzing::writeSeeds(
        argc, argv, "trash_path_fuzz_seeds",
        {
            {"plain", "/home/u/docs/report.txt"},
            {"any-bytes", "/home/u/d\xE9j\xE0 vu/caf\xE9 100% s\xFBr\xFF\x01 #?+&.txt"},
            {"escaped", "/tmp/a b%c\xC3\xA9\xFF~_-.x"},
            {"long", "/home/u/docs/" + std::string(255, 'n')},
            {"relative", "sub/notes.txt"},
            {"suffix", "/home/u/a/same.txt.2"},
        });
}
