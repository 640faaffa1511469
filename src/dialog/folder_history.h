#pragma once

#include <optional>
#include <string>
#include <vector>

namespace octavue {

// The folders the dialog has shown, for "Précédent" and "Suivant" (Alt+Left, Alt+Right): the
// folders left behind, the last on top, and those gone back from.
class FolderHistory {
  public:
    // Forgets every folder: a new start.
    void clear();
    // The user goes from `from` to another folder of their own choice: `from` is behind, and
    // the folders gone back from are forgotten. Going nowhere new (`to` == `from`) keeps all.
    void went(const std::string& from, const std::string& to);
    // The folder to go back to from `current`, which is then ahead; none when nothing is behind.
    std::optional<std::string> back(const std::string& current);
    // The folder to go forward to from `current`, which is then behind; none when nothing is
    // ahead.
    std::optional<std::string> forward(const std::string& current);

    bool canGoBack() const { return !behind_.empty(); }
    bool canGoForward() const { return !ahead_.empty(); }

  private:
    std::vector<std::string> behind_, ahead_;
};

} // namespace octavue
