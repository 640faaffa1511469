/*
 * Chooses which bytes the viewer shows and which buttons are enabled, in pages of 512 bytes. A
 * move only positions the stream and sets the counters; the render that follows reads the page and
 * leaves the position at its end. movePrevious and moveNext count from that end, so each move must
 * be rendered before the next.
 */
#include "paging.h"

#include <algorithm>

namespace octavue {

FirstPage firstPageOf(std::int32_t fileSize) {
    FirstPage page;
    page.length = std::min(fileSize, PageSize);
    // A file of exactly 512 bytes fits on one page: it gets the heading "512 octets" and no next
    // button.
    page.heading = fileSize > PageSize ? "Affichage des 512 premiers octets"
                                       : std::to_string(fileSize) + " octets";
    page.buttons = {.previousEnabled = false, .nextEnabled = fileSize > PageSize};
    return page;
}

void moveToStart(MemoryStream& data, PageState& state, PageButtons& buttons) {
    data.seek(0, SeekOrigin::Begin);
    state.LastPageBytes = std::min(data.size(), PageSize);
    state.PageBytes = state.LastPageBytes;
    buttons.previousEnabled = false;
    if (data.size() > PageSize) buttons.nextEnabled = true;
}

void movePrevious(MemoryStream& data, PageState& state, PageButtons& buttons) {
    // The position is the end of the page on show: step back over it and one page more.
    const std::int64_t target = std::int64_t(data.position()) - state.LastPageBytes - PageSize;
    // At the end of a 1300-byte file the last page holds 276 bytes, so the target is 1300 - 276 -
    // 512 = 512. A negative target is held at the file's start.
    if (target < 0)
        data.seek(0, SeekOrigin::Begin);
    else
        data.seek(-(state.LastPageBytes + PageSize), SeekOrigin::Current);
    state.PageBytes = PageSize;
    state.LastPageBytes = PageSize;
    buttons.previousEnabled = data.position() > 0;
    buttons.nextEnabled = true;
}

void moveNext(MemoryStream& data, PageState& state, PageButtons& buttons) {
    // At position 1024 of 1300 bytes, 276 remain: the page takes them all and the next button goes
    // off.
    const std::int32_t remaining = data.size() - data.position();
    buttons.nextEnabled = remaining > PageSize;
    buttons.previousEnabled = true;
    state.PageBytes = std::min(remaining, PageSize);
    state.LastPageBytes = state.PageBytes;
}

void moveToEnd(MemoryStream& data, PageState& state, PageButtons& buttons) {
    // Pages stay aligned to multiples of 512: for 1300 bytes the tail is 276, and the page starts
    // at 1024.
    const std::int32_t tail = data.size() % PageSize;
    state.LastPageBytes = tail;
    state.PageBytes = tail;
    data.seek(-tail, SeekOrigin::End);
    buttons.nextEnabled = false;
    if (data.size() > PageSize) buttons.previousEnabled = true;
}

} // namespace octavue
