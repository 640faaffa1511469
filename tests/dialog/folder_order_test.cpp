// The open dialog's list order, made off the window thread for a large folder: folders first,
// then the column's value, then the names' collation (case ignored, numbers by their value);
// hidden and taken-out entries left out; completion's names in their folded order. And the
// rows it is made from, shared with the thread that orders them without either seeing the
// other's changes.
#include "folder_order.h"
#include "folder_rows.h"
#include "type_names.h"

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace octavue {
namespace {

// Names are ordered as the program orders them, in its French locale (the C locale's collation
// would compare code units, case and all).
const bool InFrench = [] {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return true;
}();

FolderEntry file(std::string name, std::int64_t size = 0, std::int64_t modified = 0) {
    return {.name = std::move(name),
            .kind = EntryKind::File,
            .size = size,
            .modified = modified,
            .danglingLink = false,
            .stated = true};
}

FolderEntry folder(std::string name) {
    return {.name = std::move(name),
            .kind = EntryKind::Folder,
            .size = 0,
            .modified = 0,
            .danglingLink = false,
            .stated = true};
}

FolderRows rowsOf(const std::vector<FolderEntry>& entries) {
    FolderRows rows;
    for (const FolderEntry& entry : entries) rows.append(entry);
    return rows;
}

std::vector<std::string> namesOf(const FolderRows& rows, const std::vector<std::uint32_t>& at) {
    std::vector<std::string> names;
    for (const std::uint32_t index : at) names.push_back(rows[index].name);
    return names;
}

struct Case {
    const char* what;
    std::vector<FolderEntry> entries;
    ListOrder order;
    std::vector<std::string> shown;
};

class FolderOrderTest : public ::testing::TestWithParam<Case> {};

const std::vector<FolderEntry> Mixed = {
    file("img10.jpg", 30, 300),
    file("IMG2.jpg", 10, 100),
    folder("zeta"),
    file("img1.jpg", 20, 200),
    file(".profile", 5, 50),
    file("alpha.txt", 40, 400),
    file("", 1, 1), // taken out
};

const Case Cases[] = {
    {"by name: folders first, case ignored, numbers by their value",
     Mixed,
     {},
     {"zeta", "alpha.txt", "img1.jpg", "IMG2.jpg", "img10.jpg"}},
    {"by name, descending: the whole order turned round",
     Mixed,
     {.column = ListOrder::Name, .descending = true, .showHidden = false},
     {"img10.jpg", "IMG2.jpg", "img1.jpg", "alpha.txt", "zeta"}},
    {"hidden ones shown when asked for",
     Mixed,
     {.column = ListOrder::Name, .descending = false, .showHidden = true},
     {"zeta", ".profile", "alpha.txt", "img1.jpg", "IMG2.jpg", "img10.jpg"}},
    {"by size",
     Mixed,
     {.column = ListOrder::Size, .descending = false, .showHidden = false},
     {"zeta", "IMG2.jpg", "img1.jpg", "img10.jpg", "alpha.txt"}},
    {"by date",
     Mixed,
     {.column = ListOrder::Time, .descending = false, .showHidden = false},
     {"zeta", "IMG2.jpg", "img1.jpg", "img10.jpg", "alpha.txt"}},
    {"by type, then by name",
     {file("b.txt"), file("a.jpg"), file("c.txt"), file("b.jpg")},
     {.column = ListOrder::Type, .descending = false, .showHidden = false},
     {"b.txt", "c.txt", "a.jpg", "b.jpg"}},
    {"names alike but for their case keep one order, by their bytes",
     {file("b"), file("B"), file("a")},
     {},
     {"a", "B", "b"}},
};

TEST_P(FolderOrderTest, OrdersAsTheListShows) {
    const Case& given = GetParam();
    const FolderRows rows = rowsOf(given.entries);
    const Ordering made = orderRows(rows, given.order, nullptr);
    EXPECT_EQ(namesOf(rows, made.shown), given.shown);
    // The names' order made once gives the same for any column.
    const Ordering again = orderRows(rows, given.order, made.names);
    EXPECT_EQ(again.shown, made.shown);
    EXPECT_EQ(again.names, made.names);
}

INSTANTIATE_TEST_SUITE_P(Rows, FolderOrderTest, ::testing::ValuesIn(Cases),
                         [](const auto& row) { return "Case" + std::to_string(row.index); });

// Completion finds a prefix by halving: the names it holds are the ones shown, in the order of
// their folded shown form, which is how the completer compares them.
TEST(FolderOrder, CompletionsInTheCompletersOrder) {
    const FolderRows rows = rowsOf(Mixed);
    const Ordering made = orderRows(rows, {}, nullptr);
    const std::vector<std::string> names = namesOf(rows, made.completions);
    EXPECT_EQ(names,
              (std::vector<std::string>{"alpha.txt", "img1.jpg", "img10.jpg", "IMG2.jpg", "zeta"}));
    for (std::size_t at = 1; at < names.size(); ++at)
        EXPECT_LE(QString::fromStdString(names[at - 1])
                      .compare(QString::fromStdString(names[at]), Qt::CaseInsensitive),
                  0);
}

// A copy of the rows, as a sorting thread holds, keeps what it was given while the rows change.
TEST(FolderRows, ACopyKeepsItsRowsWhileTheyChange) {
    FolderRows rows;
    for (int i = 0; i < int(FolderRows::ChunkSize) + 10; ++i) rows.append(file(std::to_string(i)));
    const FolderRows copy = rows;
    rows.change(3).name = "renamed";
    rows.change(FolderRows::ChunkSize + 5).size = 99;
    rows.append(file("new"));

    EXPECT_EQ(copy.size(), FolderRows::ChunkSize + 10);
    EXPECT_EQ(copy[3].name, "3");
    EXPECT_EQ(copy[FolderRows::ChunkSize + 5].size, 0);
    EXPECT_EQ(rows[3].name, "renamed");
    EXPECT_EQ(rows[FolderRows::ChunkSize + 5].size, 99);
    EXPECT_EQ(rows.find("new"), FolderRows::ChunkSize + 10);
    EXPECT_EQ(copy.find("new"), copy.size());
}

// A type given to a whole name does not pass to the other names with its extension, whatever
// order they are asked in.
TEST(TypeNames, AWholeNamesTypeStaysItsOwn) {
    TypeNames types;
    const auto typeOf = [&](const char* name) {
        return types.of(file(name), QString::fromUtf8(name));
    };
    const QString cmake = typeOf("CMakeLists.txt");
    EXPECT_EQ(typeOf("notes.txt"), u"document texte brut");
    EXPECT_NE(cmake, typeOf("notes.txt"));
    EXPECT_EQ(typeOf("CMakeLists.txt"), cmake);
}

} // namespace
} // namespace octavue
