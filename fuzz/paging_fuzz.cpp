// Pages through random bytes with random runs of the viewer's four moves, as a user can give
// them (a page button only while it is enabled; "Début fichier" and "Fin fichier" always), with
// reopenings of the file in between, and checks every page on show:
//  - the moves agree with a plain model of the viewer: a read position that the page render
//    moves on by the bytes it reads (none past the end), the two page counters, the enabled
//    states of "Précédents" and "Suivants";
//  - the page starts at a multiple of 512 within the file and shows at most 512 of its bytes;
//  - its listing: the file's name as shown, its heading ("Affichage des 512 premiers octets" or
//    "<size> octets" at opening, "Affichage des octets <start> à <start + bytes>" after a move),
//    the fifteen hyphens, then count / 16 full dump lines and one of count % 16 bytes, whose
//    codes ("HH-" or decimal with "-") and characters (two columns a byte) give back the file's
//    bytes at that place.
// A second mode pages through sizes up to the largest file (2^31 - 1 bytes) without bytes,
// checking the states and headings only.
// Input: the mode (even: bytes) with the display options of the first page, the counters (two
// bytes), the number of moves and the moves (a byte each: the move, then the display options), the
// path and a zero byte, then the file's bytes, or in the second mode its size (four bytes).
#include "file_name.h"
#include "fuzz_input.h"
#include "page_listing.h"
#include "paging.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace octavue;
using fuzzing::FuzzInput;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

enum Move { Start, Previous, Next, End, Reopen, MoveKinds };

// The viewer as a read position in the file, the page counters and the two buttons, moved by
// the rules of each toolbar button, in 64-bit arithmetic.
struct Viewer {
    std::int64_t size = 0;
    std::int64_t position = 0;
    std::int64_t start = 0; // where the page on show begins
    std::int64_t PageBytes = 0, LastPageBytes = 0;
    bool previous = false, next = false;

    // The page render reads `bytes` bytes from the position; reads past the end give nothing.
    void render(std::int64_t bytes) {
        start = position;
        position = std::max(position, std::min(position + bytes, size));
    }
    void open() {
        position = 0;
        previous = false;
        next = size > PageSize;
        render(std::min<std::int64_t>(size, PageSize));
    }
    void moveToStart() {
        position = 0;
        LastPageBytes = PageBytes = size >= PageSize ? PageSize : size;
        previous = false;
        if (size > PageSize) next = true;
        render(PageBytes);
    }
    void movePrevious() {
        position -= LastPageBytes + PageSize;
        if (position < 0) position = 0;
        PageBytes = LastPageBytes = PageSize;
        previous = position > 0;
        next = true;
        render(PageBytes);
    }
    void moveNext() {
        const std::int64_t remaining = size - position;
        next = remaining > PageSize;
        previous = true;
        PageBytes = LastPageBytes = std::min<std::int64_t>(remaining, PageSize);
        render(PageBytes);
    }
    void moveToEnd() {
        const std::int64_t tail = size % PageSize;
        LastPageBytes = PageBytes = tail;
        position = size - tail;
        next = false;
        if (size > PageSize) previous = true;
        render(PageBytes);
    }
};

void checkSame(const PageState& state, const Viewer& viewer) {
    check(state.start == viewer.start && state.position == viewer.position);
    check(state.PageBytes == viewer.PageBytes && state.LastPageBytes == viewer.LastPageBytes);
    check(state.buttons.previousEnabled == viewer.previous);
    check(state.buttons.nextEnabled == viewer.next);
}

// Where a page lies: at a multiple of 512, within the file, at most 512 bytes.
void checkPlace(std::int64_t start, std::int64_t count, std::int64_t size) {
    check(start % PageSize == 0 && start >= 0 && start <= size);
    check(count >= 0 && count <= PageSize && start + count <= size);
}

std::string laterHeading(std::int64_t start, std::int64_t count) {
    return "Affichage des octets " + std::to_string(start) + " à " + std::to_string(start + count);
}

std::string firstHeading(std::int64_t size) {
    return size > PageSize ? "Affichage des 512 premiers octets" : std::to_string(size) + " octets";
}

// The bytes that a code text stands for: "HH-" a byte in hexadecimal (uppercase, two digits),
// or the value in decimal, no leading zero, and "-".
std::vector<std::uint8_t> codedBytes(std::string_view text, CodeBase base) {
    std::vector<std::uint8_t> bytes;
    while (!text.empty()) {
        const std::size_t dash = text.find('-');
        check(dash != std::string_view::npos);
        const std::string_view code = text.substr(0, dash);
        int value = 0;
        if (base == CodeBase::Hexadecimal) {
            check(code.size() == 2);
            for (const char c : code) {
                check((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
                value = value * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
            }
        } else {
            check(!code.empty() && code.size() <= 3 && (code[0] != '0' || code.size() == 1));
            for (const char c : code) {
                check(c >= '0' && c <= '9');
                value = value * 10 + (c - '0');
            }
            check(value <= 255);
        }
        bytes.push_back(std::uint8_t(value));
        text.remove_prefix(dash + 1);
    }
    return bytes;
}

void checkCharacters(std::string_view text, std::span<const std::uint8_t> bytes,
                     CharFilter filter) {
    check(text.size() == 2 * bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool shown = bytes[i] > ControlThreshold(filter);
        check(text[2 * i] == (shown ? char(bytes[i]) : ' ') && text[2 * i + 1] == ' ');
    }
}

void checkListing(const PageListing& listing, std::string_view name, std::string_view heading,
                  int points, std::span<const std::uint8_t> file, std::int64_t start,
                  std::int64_t count, DisplayOptions options) {
    checkPlace(start, count, std::int64_t(file.size()));
    check(listing.name == name && listing.heading == heading && listing.points == points);
    const std::size_t fullLines = std::size_t(count / LineBytes);
    check(listing.dumpLines.size() == fullLines + 1);
    check(listing.lineCount() == FirstDumpLine + int(fullLines) + 1);
    for (int i = 0; i < FirstDumpLine; ++i) {
        const std::string_view line = i == 0 ? name : i == 1 ? heading : "---------------";
        check(listing.codeLine(i) == line && listing.charLine(i) == line);
    }
    for (std::size_t k = 0; k <= fullLines; ++k) {
        const std::size_t length = k < fullLines ? LineBytes : std::size_t(count % LineBytes);
        const auto bytes = file.subspan(std::size_t(start) + k * LineBytes, length);
        const DumpLine& line = listing.dumpLines[k];
        const std::vector<std::uint8_t> coded = codedBytes(line.codeText, options.codeBase);
        check(std::ranges::equal(coded, bytes));
        checkCharacters(line.charText, bytes, options.charFilter);
        check(listing.codeLine(FirstDumpLine + int(k)) == line.codeText);
        check(listing.charLine(FirstDumpLine + int(k)) == line.charText);
    }
}

DisplayOptions optionsFrom(std::uint8_t bits) {
    return {.codeBase = bits & 1 ? CodeBase::Decimal : CodeBase::Hexadecimal,
            .charFilter = bits & 2 ? CharFilter::ShowAll : CharFilter::HideControls};
}

bool enabled(Move move, const PageState& state) {
    if (move == Previous) return state.buttons.previousEnabled;
    if (move == Next) return state.buttons.nextEnabled;
    return true;
}

PageState moved(Move move, const PageState& state, std::int32_t size, Viewer& viewer) {
    switch (move) {
    case Start:
        viewer.moveToStart();
        return moveToStart(state, size);
    case Previous:
        viewer.movePrevious();
        return movePrevious(state, size);
    case Next:
        viewer.moveNext();
        return moveNext(state, size);
    default:
        viewer.moveToEnd();
        return moveToEnd(state, size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t mode = input.byte();
    const bool withBytes = mode % 2 == 0;
    // The counters are those the last file left: opening does not set them.
    const std::uint8_t low = input.byte(), high = input.byte();
    PageState state;
    state.PageBytes = state.LastPageBytes = (low | high << 8) % (PageSize + 1);
    const auto moves = input.take(input.byte());
    // The path ends at its first zero byte.
    std::string path;
    for (std::uint8_t c = input.byte(); c != 0; c = input.byte()) path += char(c);
    const std::size_t slash = path.rfind('/');
    // The name shows as every name does, bytes that are not UTF-8 made readable: a rule that
    // its own tests check.
    const std::string name =
        readableName(slash == std::string::npos ? std::string_view(path)
                                                : std::string_view(path).substr(slash + 1));
    const auto bytes = withBytes ? input.rest() : std::span<const std::uint8_t>();
    const auto fileSize = std::int32_t(withBytes ? bytes.size() : input.word() & INT_MAX);

    Viewer viewer{
        .size = fileSize, .PageBytes = state.PageBytes, .LastPageBytes = state.LastPageBytes};
    const auto open = [&](DisplayOptions options) {
        viewer.open();
        state = openedState(state, fileSize);
        checkSame(state, viewer);
        const FirstPage first = firstPageOf(fileSize);
        checkPlace(0, first.length, fileSize);
        check(first.length == viewer.position && first.heading == firstHeading(fileSize));
        if (withBytes)
            checkListing(firstPageListing(path, bytes, options), name, first.heading,
                         FirstPagePoints, bytes, 0, first.length, options);
    };

    open(optionsFrom(mode / 2));
    for (const std::uint8_t code : moves) {
        const auto move = Move(code % MoveKinds);
        const DisplayOptions options = optionsFrom(code / MoveKinds);
        if (move == Reopen) {
            open(options);
            continue;
        }
        if (!enabled(move, state)) continue;
        state = moved(move, state, fileSize, viewer);
        checkSame(state, viewer);
        checkPlace(state.start, state.PageBytes, fileSize);
        const std::string heading = laterHeading(state.start, state.PageBytes);
        check(laterPageHeading(state) == heading);
        if (withBytes)
            checkListing(laterPageListing(path, bytes, state, options), name, heading,
                         LaterPagePoints, bytes, state.start, state.PageBytes, options);
    }
    return 0;
}
