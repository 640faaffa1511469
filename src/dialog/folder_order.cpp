/*
 * Sorts indexes of the rows, never the rows themselves, so the entries are only read. orderRows
 * takes or makes the name order first, since both the list's sort and the completions are built on
 * it. The list's sort then compares small integers, name ranks and type places, instead of
 * collating text again for each pair. Nothing is kept between calls: the name order goes back to
 * the caller in the Ordering, to be handed in next time.
 */
#include "folder_order.h"

#include "file_name.h"
#include "type_names.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <algorithm>
#include <map>
#include <numeric>

namespace octavue {
namespace {

QString shownName(const FolderEntry& entry) {
    return QString::fromStdString(readableName(entry.name));
}

std::vector<std::uint32_t> allIndexes(std::size_t count) {
    std::vector<std::uint32_t> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0u);
    return indexes;
}

// Names compare as Qt's dialog compares them: ignoring case, numbers by their value. A collator
// of its own for each call, as this runs on several threads.
std::vector<std::uint32_t> rankByName(const FolderRows& rows) {
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        keys.push_back(collator.sortKey(shownName(rows[index])));
    std::vector<std::uint32_t> byName = allIndexes(rows.size());
    std::ranges::sort(byName, [&](std::uint32_t a, std::uint32_t b) {
        if (const int order = keys[a].compare(keys[b])) return order < 0;
        return rows[a].name < rows[b].name;
    });
    std::vector<std::uint32_t> rank(rows.size());
    // Turns the sorted list inside out: byName {2, 0, 1} gives rank {1, 2, 0}, so row 2 comes
    // first.
    for (std::uint32_t place = 0; place < byName.size(); ++place) rank[byName[place]] = place;
    return rank;
}

// As QCompleter compares names case-insensitively: their case folded, code unit by code unit.
std::vector<std::uint32_t> byFoldedName(const FolderRows& rows,
                                        const std::vector<std::uint32_t>& rank) {
    // Differs from the rank in its treatment of numbers: "file10" comes before "file2" here, after
    // it there. Names that fold alike, such as "A" and "a", fall back on the rank.
    std::vector<QString> folded;
    folded.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        folded.push_back(shownName(rows[index]).toCaseFolded());
    std::vector<std::uint32_t> indexes = allIndexes(rows.size());
    std::ranges::sort(indexes, [&](std::uint32_t a, std::uint32_t b) {
        if (const int order = folded[a].compare(folded[b])) return order < 0;
        return rank[a] < rank[b];
    });
    return indexes;
}

bool isFolder(const FolderEntry& entry) {
    return entry.kind == EntryKind::Folder;
}

// Each row's type, as a place among the types' names in the locale's order.
std::vector<std::uint32_t> typeRanks(const FolderRows& rows) {
    TypeNames types;
    std::vector<QString> names(rows.size());
    std::map<QString, std::uint32_t, bool (*)(const QString&, const QString&)> places(
        [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    for (std::size_t index = 0; index < rows.size(); ++index) {
        names[index] = types.of(rows[index], shownName(rows[index]));
        places.emplace(names[index], 0);
    }
    std::uint32_t place = 0;
    // The map walks its keys in the locale's order, so the places ascend with it; names that
    // compare equal share one key, hence one place.
    for (auto& [name, at] : places) at = place++;
    std::vector<std::uint32_t> ranks(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        ranks[index] = places.at(names[index]);
    return ranks;
}

std::vector<std::uint32_t> listOrder(const FolderRows& rows, const ListOrder& order,
                                     const std::vector<std::uint32_t>& rank) {
    std::vector<std::uint32_t> shown;
    for (std::uint32_t index = 0; index < rows.size(); ++index)
        if (isShown(rows[index], order)) shown.push_back(index);
    // Indexed by row, like the rank, not by position in `shown`; left empty for the other columns,
    // which never read it.
    const std::vector<std::uint32_t> types =
        order.column == ListOrder::Type ? typeRanks(rows) : std::vector<std::uint32_t>();
    std::ranges::sort(shown, [&](std::uint32_t a, std::uint32_t b) {
        const FolderEntry &first = rows[a], &second = rows[b];
        if (isFolder(first) != isFolder(second)) return isFolder(first);
        switch (order.column) {
        case ListOrder::Size:
            if (first.size != second.size) return first.size < second.size;
            break;
        case ListOrder::Type:
            if (types[a] != types[b]) return types[a] < types[b];
            break;
        case ListOrder::Time:
            if (first.modified != second.modified) return first.modified < second.modified;
            break;
        case ListOrder::Name:
            break;
        }
        // No two rows share a rank, so the order is total and the unstable sort still gives one
        // result.
        return rank[a] < rank[b];
    });
    // Reverses everything, the folders included: folders a, b and file c become c, b, a.
    if (order.descending) std::ranges::reverse(shown);
    return shown;
}

} // namespace

bool isShown(const FolderEntry& entry, const ListOrder& order) {
    // The empty name is tested first, so that showing hidden entries does not bring back a row
    // taken out.
    return !entry.name.empty() && (order.showHidden || !entry.name.starts_with('.'));
}

Ordering orderRows(const FolderRows& rows, const ListOrder& order,
                   std::shared_ptr<const NameOrder> names) {
    // Only the counts are compared: a caller whose names changed without changing their number
    // must pass null.
    if (!names || names->rank.size() != rows.size()) {
        auto made = std::make_shared<NameOrder>();
        made->rank = rankByName(rows);
        made->folded = byFoldedName(rows, made->rank);
        names = std::move(made);
    }
    Ordering ordering{
        .names = names, .shown = listOrder(rows, order, names->rank), .completions = {}};
    // Filtering keeps the folded order, which a descending list leaves ascending, as the
    // completer's halving needs.
    for (const std::uint32_t index : names->folded)
        if (isShown(rows[index], order)) ordering.completions.push_back(index);
    return ordering;
}

} // namespace octavue
