/*
 * Splits paths into name and extension, and converts names between their raw bytes and the text
 * shown for them. readableName() and editedName() both rest on shownCharacters(), which pairs each
 * character's bytes with its shown form, so that an edit made on the shown text can be carried
 * back to the raw bytes. Those pairs are views into the caller's bytes or Replacement, so the
 * bytes must outlive them.
 */
#include "file_name.h"

#include "utf8.h"

#include <algorithm>
#include <vector>

namespace octavue {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

std::string_view shownFileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view fileExtension(std::string_view path) {
    const std::string_view name = shownFileName(path);
    const auto dot = name.rfind('.');
    // The last dot counts, even at the start of the name: "a.tar.gz" gives ".gz" and ".bmp" gives
    // ".bmp".
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

bool isBitmapName(std::string_view path) {
    const std::string_view extension = fileExtension(path);
    return extension == ".bmp" || extension == ".BMP";
}

namespace {

// One character of a name: its own bytes, and how it shows.
struct ShownCharacter {
    std::string_view bytes, shown;
};

std::vector<ShownCharacter> shownCharacters(std::string_view bytes) {
    std::vector<ShownCharacter> characters;
    while (!bytes.empty()) {
        const std::size_t length = utf8SequenceLength(bytes);
        characters.push_back(
            length == 0 ? ShownCharacter{bytes.substr(0, 1), Replacement}
                        : ShownCharacter{bytes.substr(0, length), bytes.substr(0, length)});
        // A malformed byte has length 0 but must still be stepped over, or the loop would never
        // end.
        bytes.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return characters;
}

} // namespace

std::string readableName(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (const ShownCharacter& character : shownCharacters(bytes)) shown += character.shown;
    return shown;
}

// Take the bytes "a", FF, "b", shown as "a", U+FFFD, "b", with a "c" typed before the "b". Two
// characters match at the front and one at the back, which leaves "c" in `edited`; the result is
// "a", FF, "c", "b", with the FF byte kept.
std::string editedName(std::string_view bytes, std::string_view edited) {
    const std::vector<ShownCharacter> characters = shownCharacters(bytes);
    // The characters the edit left alone at the start, then at the end, never the same twice.
    std::size_t front = 0, back = 0;
    while (front < characters.size() && edited.starts_with(characters[front].shown))
        edited.remove_prefix(characters[front++].shown.size());
    while (back < characters.size() - front &&
           edited.ends_with(characters[characters.size() - 1 - back].shown))
        edited.remove_suffix(characters[characters.size() - 1 - back++].shown.size());
    std::string name;
    for (std::size_t i = 0; i < front; ++i) name += characters[i].bytes;
    name += edited;
    for (std::size_t i = characters.size() - back; i < characters.size(); ++i)
        name += characters[i].bytes;
    return name;
}

} // namespace octavue
