#include "column_widths.h"

#include <algorithm>
#include <numeric>

namespace octavue {
namespace {

int sum(const std::vector<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// Takes `shortfall` from `widths[first..]`, each giving in proportion to what it can give
// down to `floor`; returns what is still short.
int giveWay(std::vector<int>& widths, const std::vector<int>& floor, std::size_t first,
            int shortfall) {
    int canGive = 0;
    for (std::size_t i = first; i < widths.size(); ++i) canGive += widths[i] - floor[i];
    if (canGive <= 0 || shortfall <= 0) return shortfall;
    const int taken = std::min(shortfall, canGive);
    int given = 0;
    for (std::size_t i = first; i < widths.size(); ++i) {
        // Rounded up, so that the columns give at least what is asked of them.
        const long long share =
            (static_cast<long long>(widths[i] - floor[i]) * taken + canGive - 1) / canGive;
        const int give = std::min({static_cast<int>(share), widths[i] - floor[i], taken - given});
        widths[i] -= give;
        given += give;
    }
    return shortfall - given;
}

} // namespace

std::vector<int> columnWidths(std::span<const ColumnNeed> columns, int room) {
    if (columns.empty()) return {};
    std::vector<int> widths, least;
    for (const ColumnNeed& column : columns) {
        const int floor = std::max(0, std::min(column.least, column.comfortable));
        widths.push_back(std::max(floor, column.comfortable));
        least.push_back(floor);
    }
    int shortfall = sum(widths) - std::max(0, room);
    if (shortfall <= 0) {
        widths.front() -= shortfall;
        return widths;
    }
    // The first column first, down to its least.
    const int fromFirst = std::min(shortfall, widths.front() - least.front());
    widths.front() -= fromFirst;
    shortfall -= fromFirst;
    // Then the others, down to theirs.
    shortfall = giveWay(widths, least, 1, shortfall);
    // Below every least: each in proportion to its width, down to nothing.
    giveWay(widths, std::vector<int>(widths.size(), 0), 0, shortfall);
    return widths;
}

} // namespace octavue
