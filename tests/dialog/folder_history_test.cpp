// "Précédent" and "Suivant" as a user meets them: a walk through folders, each step with the
// folder it shows and whether each button can be pressed after it.
#include "folder_history.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace octavue {
namespace {

// Replays walks through folders against FolderHistory, one run of the parameterised test for each
// walk. The test itself holds the folder on show, beginning at /home, and passes it to the history
// with each move as the folder being left. A step carries out one action, then compares the folder
// and both button states with its row, so later steps build on what earlier ones left.
struct Step {
    enum Kind { Go, Back, Forward, Start } kind;
    std::string to; // with Go: the folder chosen
    std::string shown;
    bool canGoBack, canGoForward;
};

struct Walk {
    const char* name;
    std::vector<Step> steps;
};

class FolderHistoryTest : public ::testing::TestWithParam<Walk> {};

TEST_P(FolderHistoryTest, ShowsTheFoldersOfTheWalk) {
    FolderHistory history;
    std::string shown = "/home";
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Go:
            // Must come before shown is overwritten: afterwards both arguments would be the same
            // folder, which the rows expect to count as no step.
            history.went(shown, step.to);
            shown = step.to;
            break;
        case Step::Back:
            // With nothing behind, back gives no value and the folder stays: the first walk
            // expects /home still, with both buttons off.
            shown = history.back(shown).value_or(shown);
            break;
        case Step::Forward:
            shown = history.forward(shown).value_or(shown);
            break;
        case Step::Start:
            // Only the history is emptied; the folder on show stays as it was.
            history.clear();
            break;
        }
        // EXPECT lets the walk go on after a mismatch, from the folder really reached, so one
        // wrong step can make later ones fail too.
        EXPECT_EQ(shown, step.shown);
        EXPECT_EQ(history.canGoBack(), step.canGoBack) << "at " << shown;
        EXPECT_EQ(history.canGoForward(), step.canGoForward) << "at " << shown;
    }
}

// A walk's name becomes part of its test's name, so it must be unique and hold only letters,
// digits or underscores. In the third walk, going back from /a and choosing /c turns canGoForward
// off; back and forward then reach /c, not /a.
INSTANTIATE_TEST_SUITE_P(Rows, FolderHistoryTest,
                         ::testing::Values(Walk{"NothingBehindAtFirst",
                                                {{Step::Back, "", "/home", false, false},
                                                 {Step::Forward, "", "/home", false, false}}},
                                           Walk{"BackThenForwardAgain",
                                                {{Step::Go, "/a", "/a", true, false},
                                                 {Step::Go, "/a/b", "/a/b", true, false},
                                                 {Step::Back, "", "/a", true, true},
                                                 {Step::Back, "", "/home", false, true},
                                                 {Step::Forward, "", "/a", true, true},
                                                 {Step::Forward, "", "/a/b", true, false}}},
                                           Walk{"AChoiceAfterGoingBackForgetsWhatWasAhead",
                                                {{Step::Go, "/a", "/a", true, false},
                                                 {Step::Back, "", "/home", false, true},
                                                 {Step::Go, "/c", "/c", true, false},
                                                 {Step::Back, "", "/home", false, true},
                                                 {Step::Forward, "", "/c", true, false}}},
                                           Walk{"TheFolderShownChosenAgainIsNoStep",
                                                {{Step::Go, "/home", "/home", false, false},
                                                 {Step::Go, "/a", "/a", true, false},
                                                 {Step::Go, "/a", "/a", true, false},
                                                 {Step::Back, "", "/home", false, true}}},
                                           Walk{"ANewStartForgetsAll",
                                                {{Step::Go, "/a", "/a", true, false},
                                                 {Step::Back, "", "/home", false, true},
                                                 {Step::Start, "", "/home", false, false}}}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace octavue
