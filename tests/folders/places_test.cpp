/*
 * Lays out home folders, settings files and media roots in a temporary folder, hands their paths
 * over in a PlaceSources, and compares the places that come back, in order, with a written list.
 * userPlaces is held to the places that can be opened as folders, with the computer last;
 * candidatePlaces is held to what the settings and media roots name, before a look at each. The
 * tests of userPlaceSources work from environment variables set for their scope alone, and check
 * which paths are derived from them.
 */
#include "places.h"
#include "scoped_variable.h"
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace octavue {
namespace {

namespace fs = std::filesystem;
using Kind = Place::Kind;
using testing::ScopedVariable;

// Each char becomes an unsigned byte of the same bits, so "\xE9" is written as the single byte 233
// and a file can hold text that is not UTF-8.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Expected {
    Kind kind;
    std::string label;
    std::string path;
};

// The size is asserted first because the loop indexes both lists by `i`. That assertion ends this
// helper only: the calling test goes on, marked as failed.
void expectPlaces(const std::vector<Place>& places, const std::vector<Expected>& expected) {
    ASSERT_EQ(places.size(), expected.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].kind, expected[i].kind) << i;
        EXPECT_EQ(places[i].label, expected[i].label) << i;
        EXPECT_EQ(places[i].path, expected[i].path) << i;
    }
}

// A label is the last name in the path once trailing slashes and "." are set aside: "/a//b/."
// gives "b", and the root, which has no name, gives "/". The bytes are kept as they are. The "c"
// after \xE9 is spelled \x63 because a plain c is a hex digit and would be read as part of the
// escape.
TEST(PlaceLabel, IsTheLastPartOfThePath) {
    struct Case {
        const char* path;
        const char* label;
    } cases[] = {
        {"/home/u", "u"},
        {"/home/u/", "u"},
        {"/home/u/T\xE9l\xE9\x63hargements", "T\xE9l\xE9\x63hargements"},
        {"/a//b/.", "b"},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(placeLabel(c.path), c.label) << c.path;
}

// A home folder with its settings and a media root, all in a temporary folder.
TEST(UserPlaces, ShowsTheFoldersThatAreThereInThePanelsOrder) {
    testing::TempDir root;
    const std::string base = root.path().string(), home = base + "/home";
    const std::string downloads = home + "/T\xE9l\xE9\x63hargements", cafe = base + "/caf\xE9";
    // Disks named so that the order the system lists them in is unlikely to be theirs.
    const std::vector<std::string> disks = {"ZED", "KEY", "BACKUP", "PHOTOS", "ALPHA", "MUSIQUE"};
    // Bureau, which the settings name as the desktop folder, is left out here, so it must not be
    // listed.
    for (const std::string& folder : {home + "/Documents", downloads, cafe, base + "/plain"})
        fs::create_directories(folder);
    for (const std::string& disk : disks) fs::create_directories(base + "/media/u/" + disk);
    fs::create_directories(base + "/run/media/u/AUTRE");
    fs::create_directories(base + "/config/gtk-3.0");
    // The downloads come before the documents in this file, yet after them in the expected list.
    // "$HOME/" for the music is the home folder itself, which must not show up a second time, and
    // "$HOME/Documents/" must lose its slash.
    root.write("config/user-dirs.dirs",
               bytesOf("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                       "XDG_DOWNLOAD_DIR=\"$HOME/T\xE9l\xE9\x63hargements\"\n"
                       "XDG_DOCUMENTS_DIR=\"$HOME/Documents/\"\n"
                       "XDG_MUSIC_DIR=\"$HOME/\"\n"));
    // Two regular files, one bookmarked and one among the disks: neither may become a place.
    root.write("a-file", {1});
    root.write("media/u/not-a-disk", {1});
    const std::string at = "file://" + base;
    // Six lines, of which two give a place. In the first, %E9 is decoded to the raw byte of the
    // folder's name while the label after the space is UTF-8 text. The last has no label, so
    // "plain" comes from its path, and its final slash goes.
    root.write("config/gtk-3.0/bookmarks",
               bytesOf(at + "/caf%E9 Caf\xC3\xA9\n" +           // not UTF-8, there
                       at + "/gone Disparu\n" +                 // missing
                       at + "/a-file\n" +                       // not a folder
                       "file://" + home + "/Documents Docs\n" + // a standard folder already
                       "sftp://host" + base + "/plain\n" +      // not on this machine
                       at + "/plain/\n"));
    const PlaceSources sources{.home = home,
                               .configHome = base + "/config",
                               .user = "u",
                               .mediaRoots = {base + "/media/u", base + "/run/media/u"}};

    std::vector<Expected> expected = {
        {Kind::Home, "home", home},
        {Kind::Standard, "Documents", home + "/Documents"},
        {Kind::Standard, "T\xE9l\xE9\x63hargements", downloads},
        {Kind::Bookmark, "Caf\xC3\xA9", cafe},
        {Kind::Bookmark, "plain", base + "/plain"},
    };
    for (const char* disk : {"ALPHA", "BACKUP", "KEY", "MUSIQUE", "PHOTOS", "ZED"})
        expected.push_back({Kind::Disk, disk, base + "/media/u/" + disk});
    // Disks are sorted within their own root: AUTRE would come second among all seven by name, yet
    // it follows ZED.
    expected.push_back({Kind::Disk, "AUTRE", base + "/run/media/u/AUTRE"}); // the second root
    expected.push_back({Kind::Computer, "Ordinateur", ""});
    expectPlaces(userPlaces(sources), expected);
}

// Covers a missing home, a home that is a regular file, empty strings and relative paths. Each
// must leave the computer alone, whose path is empty.
TEST(UserPlaces, WithNothingToReadOnlyTheComputerIsLeft) {
    testing::TempDir root;
    const std::string base = root.path().string();
    root.write("file", {1});
    const PlaceSources cases[] = {
        {.home = base + "/missing",
         .configHome = base + "/missing/.config",
         .user = "u",
         .mediaRoots = {base + "/media/u"}},
        {.home = base + "/file", .configHome = base, .user = "u", .mediaRoots = {}},
        {.home = "", .configHome = "", .user = "", .mediaRoots = {}},
        {.home = "relative", .configHome = "relative", .user = "u", .mediaRoots = {"relative"}},
    };
    for (const PlaceSources& sources : cases) {
        SCOPED_TRACE(sources.home);
        expectPlaces(userPlaces(sources), {{Kind::Computer, "Ordinateur", ""}});
    }
}

// The gathering reads the settings and the media roots' names, and looks at no place: one on a
// mount that no longer answers is gathered as any other, for its own look to find out. A media
// root's regular files, which its listing tells, are no disks.
TEST(CandidatePlaces, GatheredWithoutLookingAtThem) {
    testing::TempDir root;
    const std::string base = root.path().string(), home = base + "/home";
    fs::create_directories(home + "/.config/gtk-3.0");
    fs::create_directories(base + "/media/u/KEY");
    // A link to nothing: a candidate by its name, but no folder once it is looked at.
    fs::create_symlink(base + "/nowhere", base + "/media/u/DEAD");
    root.write("media/u/notes.txt", {1});
    root.write("home/.config/gtk-3.0/bookmarks",
               bytesOf("file://" + base + "/gone Disparu\nfile://" + base + "/gone/\n"));
    const PlaceSources sources{.home = home,
                               .configHome = home + "/.config",
                               .user = "u",
                               .mediaRoots = {base + "/media/u"}};
    // Both bookmarks lead to the same path once the slash is dropped, so one is kept, with the
    // first one's label. The computer is not a candidate.
    expectPlaces(candidatePlaces(sources), {{Kind::Home, "home", home},
                                            {Kind::Bookmark, "Disparu", base + "/gone"},
                                            {Kind::Disk, "DEAD", base + "/media/u/DEAD"},
                                            {Kind::Disk, "KEY", base + "/media/u/KEY"}});
    // The same sources after a look at each place: "gone" and DEAD lead nowhere and drop out.
    expectPlaces(userPlaces(sources), {{Kind::Home, "home", home},
                                       {Kind::Disk, "KEY", base + "/media/u/KEY"},
                                       {Kind::Computer, "Ordinateur", ""}});
}

TEST(UserPlaceSources, TakesTheSettingsFolderOnlyWhenItIsAbsolute) {
    struct Case {
        const char* configHome;
        const char* expected;
    } cases[] = {
        {"/elsewhere/config", "/elsewhere/config"},
        {nullptr, "/home/u/.config"},
        {"", "/home/u/.config"},
        {"relative/config", "/home/u/.config"},
    };
    const ScopedVariable home("HOME", "/home/u");
    for (const Case& c : cases) {
        // Set inside the loop, so each case's value is put back before the next one is set.
        const ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        const PlaceSources sources = userPlaceSources();
        EXPECT_EQ(sources.home, "/home/u");
        EXPECT_EQ(sources.configHome, c.expected) << (c.configHome ? c.configHome : "unset");
    }
}

TEST(UserPlaceSources, MediaRootsAreTheUsers) {
    const ScopedVariable user("USER", "someone");
    const PlaceSources sources = userPlaceSources();
    ASSERT_FALSE(sources.user.empty());
    // Built from the name that was found rather than from "someone": what is checked is that both
    // roots carry the same user, in this order.
    const std::vector<std::string> roots = {"/media/" + sources.user, "/run/media/" + sources.user};
    EXPECT_EQ(sources.mediaRoots, roots);
}

} // namespace
} // namespace octavue
