// Writes the names of the typed path's tests into the folder given as argument, each in the
// folder and with the home folder of the tests: the length of the folder after its "/", that of
// the home folder, the two, then the name.
#include "seed_files.h"

#include <string>

namespace {

std::string typed(const std::string& name, const std::string& folder = "work",
                  const std::string& home = "home/u") {
    return std::string{char(folder.size()), char(home.size())} + folder + home + name;
}

} // namespace

int main(int argc, char** argv) {
    return octavue::fuzzing::writeSeeds(argc, argv, "typed_path_fuzz_seeds",
                                        {
                                            {"name", typed("a.bin")},
                                            {"sub", typed("sub/a.bin")},
                                            {"absolute", typed("/tmp/a")},
                                            {"final-slash", typed("/proc/\n")},
                                            {"up", typed("..\r\n")},
                                            {"home", typed("~")},
                                            {"in-home", typed("~/a.bin")},
                                            {"tilde-after", typed("a~")},
                                            {"bytes", typed("caf\xE9.bin")},
                                            {"root", typed("../../x/./y//z/..", "", "")},
                                        });
}
