// What "Ouvrir" does with what the dialog shows: the entry selected, else the name typed as the
// list shows it, else the path it names, looked at first.
#include "open_step.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace octavue {
namespace {

using Kind = OpenStep::Kind;

const FolderEntry Folder{.name = "dossier", .kind = EntryKind::Folder, .stated = true};
// The byte E9 is not valid UTF-8 here, so a path rebuilt from the text on screen would differ from
// the one the rows expect.
const FolderEntry File{.name = "caf\xE9.txt", .kind = EntryKind::File, .stated = true};
const FolderEntry Root{.name = "/", .kind = EntryKind::Folder, .stated = true};
// Its kind says file, yet the row using it expects LookFirst and not Choose: the kind counts only
// once stated is true.
const FolderEntry NotStated{.name = "lien", .kind = EntryKind::File, .stated = false};

// The rows fill these fields by position, so a field added or moved here shifts the values in each
// of them.
struct Case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Empty stands for the computer, above the root: "tmp" typed there gives "/tmp".
    std::string folder;
    std::optional<FolderEntry> selected;
    std::string typed;
    // The entry whose shown name matches the typed text, given by the row since no list is
    // searched here.
    std::optional<FolderEntry> shownAs;
    OpenStep step;
};

class OpenStepTest : public ::testing::TestWithParam<Case> {};

TEST_P(OpenStepTest, TakesTheStepAUserExpects) {
    const Case& row = GetParam();
    // An empty optional becomes a null pointer, meaning no such entry. The last argument is the
    // home folder, which "~/x" turns into "/home/b\xE9/x".
    const OpenStep step = openStep(row.folder, row.selected ? &*row.selected : nullptr, row.typed,
                                   row.shownAs ? &*row.shownAs : nullptr, "/home/b\xE9");
    EXPECT_EQ(step.kind, row.step.kind);
    EXPECT_EQ(step.path, row.step.path);
}

// In the row typing the replacement character (EF BF BD), the expected path still holds E9, taken
// from the entry and not from the text.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenStepTest,
    ::testing::Values(
        Case{"NothingAtAll", "/d", {}, "", {}, {Kind::Nothing, ""}},
        Case{"AFolderSelectedIsGoneInto", "/d", Folder, "", {}, {Kind::GoInto, "/d/dossier"}},
        Case{"AFileSelectedIsChosenWithItsBytes",
             "/d",
             File,
             "",
             {},
             {Kind::Choose, "/d/caf\xE9.txt"}},
        Case{"AnEntryNotStatedIsLookedAtFirst",
             "/d",
             NotStated,
             "",
             {},
             {Kind::LookFirst, "/d/lien"}},
        Case{"TheSelectionBeforeWhatIsTyped",
             "/d",
             File,
             "autre",
             {},
             {Kind::Choose, "/d/caf\xE9.txt"}},
        Case{"ANameAsTheListShowsItNamesThatEntry",
             "/d",
             {},
             "caf\xEF\xBF\xBD.txt",
             File,
             {Kind::Choose, "/d/caf\xE9.txt"}},
        Case{"AFolderTypedIsGoneInto", "/d", {}, "dossier", Folder, {Kind::GoInto, "/d/dossier"}},
        Case{
            "ANameNotListedIsLookedAt", "/d", {}, "neuf.txt", {}, {Kind::LookFirst, "/d/neuf.txt"}},
        Case{"AnAbsolutePathIsItsOwn", "/d", {}, "/etc/hosts", {}, {Kind::LookFirst, "/etc/hosts"}},
        Case{"ATildeIsTheHomeFolder", "/d", {}, "~/x", {}, {Kind::LookFirst, "/home/b\xE9/x"}},
        Case{"InTheRoot", "/", {}, "etc", {}, {Kind::LookFirst, "/etc"}},
        Case{"OnTheComputerTheRootIsGoneInto", "", Root, "", {}, {Kind::GoInto, "/"}},
        Case{"OnTheComputerANameIsFromTheRoot", "", {}, "tmp", {}, {Kind::LookFirst, "/tmp"}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace octavue
