#include "folder_history.h"

#include <utility>

namespace octavue {
namespace {

// Moves the top of `from` out, with `current` pushed onto `to`; none when `from` is empty.
std::optional<std::string> step(std::vector<std::string>& from, std::vector<std::string>& to,
                                const std::string& current) {
    if (from.empty()) return std::nullopt;
    to.push_back(current);
    std::string folder = std::move(from.back());
    from.pop_back();
    return folder;
}

} // namespace

void FolderHistory::clear() {
    behind_.clear();
    ahead_.clear();
}

void FolderHistory::went(const std::string& from, const std::string& to) {
    if (to == from) return;
    behind_.push_back(from);
    ahead_.clear();
}

std::optional<std::string> FolderHistory::back(const std::string& current) {
    return step(behind_, ahead_, current);
}

std::optional<std::string> FolderHistory::forward(const std::string& current) {
    return step(ahead_, behind_, current);
}

} // namespace octavue
