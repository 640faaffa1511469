#pragma once

#include "memory_stream.h"

#include <cstdint>
#include <string>

namespace octavue {

inline constexpr std::int32_t PageSize = 512;

// Enabled states of the viewer's "Précédents" and "Suivants" buttons.
struct PageButtons {
    bool previousEnabled = false;
    bool nextEnabled = false;
};

// What opening a file shows: the first page's length and heading, and the button states.
struct FirstPage {
    std::int32_t length = 0;
    std::string heading;
    PageButtons buttons;
};

FirstPage firstPageOf(std::int32_t fileSize);

// The page counters of the viewer; they persist from one viewer display to the next.
struct PageState {
    std::int32_t PageBytes = 0;     // bytes that the next render shows
    std::int32_t LastPageBytes = 0; // bytes of the page set up by the last move
};

// The four moves. Each leaves the stream at the start of the page to render and sets
// `state.PageBytes` to its length; the caller then renders it. Buttons that a move does not
// decide keep their state.
void moveToStart(MemoryStream& data, PageState& state, PageButtons& buttons);
void movePrevious(MemoryStream& data, PageState& state, PageButtons& buttons);
void moveNext(MemoryStream& data, PageState& state, PageButtons& buttons);
void moveToEnd(MemoryStream& data, PageState& state, PageButtons& buttons);

} // namespace octavue
