#pragma once

#include <cstdint>
#include <string>

namespace octavue {

inline constexpr std::int32_t PageSize = 512;

// Enabled states of the viewer's "Précédents" and "Suivants" buttons.
struct PageButtons {
    bool previousEnabled = false;
    bool nextEnabled = false;

    bool operator==(const PageButtons&) const = default;
};

// Where the paging through an open file stands. The page on show holds the bytes from `start`
// to `position`, the read position just after its last byte; `PageBytes` and `LastPageBytes`
// are the counters that the moves keep, and they persist from one file to the next.
struct PageState {
    std::int32_t start = 0;
    std::int32_t position = 0;
    std::int32_t PageBytes = 0;     // bytes that the page set up by the last move shows
    std::int32_t LastPageBytes = 0; // "Précédents" steps back by it
    PageButtons buttons;

    bool operator==(const PageState&) const = default;
};

// What opening a file shows: the first page's length and heading.
struct FirstPage {
    std::int32_t length = 0;
    std::string heading;
};

FirstPage firstPageOf(std::int32_t fileSize);

// The state once the first page of a file of `fileSize` bytes is on show. The counters are
// those of `kept`: opening does not set them.
PageState openedState(const PageState& kept, std::int32_t fileSize);

// The four moves. Each gives the state once the page it sets up is on show; buttons that a
// move does not decide keep their state.
PageState moveToStart(const PageState& state, std::int32_t fileSize);
PageState movePrevious(const PageState& state, std::int32_t fileSize);
PageState moveNext(const PageState& state, std::int32_t fileSize);
PageState moveToEnd(const PageState& state, std::int32_t fileSize);

// The heading of a page that a move set up: "Affichage des octets <start> à <start + bytes>".
std::string laterPageHeading(const PageState& state);

} // namespace octavue
