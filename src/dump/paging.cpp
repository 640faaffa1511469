/*
 * Works out, from the file's size and the state before, which bytes the next page shows and which
 * buttons are enabled. The four moves go through shown(), which sets the range and both counters,
 * and then settle the buttons. Each returns a new state and leaves the one given unchanged, so the
 * caller must keep the result for the next move to start from.
 */
#include "paging.h"

#include <algorithm>

namespace octavue {
namespace {

// The page of `bytes` bytes from `start` is on show: reading it stops at the end of the file.
PageState shown(PageState state, std::int32_t start, std::int32_t bytes, std::int32_t fileSize) {
    state.start = start;
    // Added in 64 bits, as the sum may not fit in 32.
    const std::int64_t end = std::min<std::int64_t>(std::int64_t(start) + bytes, fileSize);
    state.position = std::int32_t(std::max<std::int64_t>(start, end));
    state.PageBytes = bytes;
    state.LastPageBytes = bytes;
    return state;
}

} // namespace

// A file of exactly 512 bytes is shown whole, headed "512 octets"; from 513 on, the heading speaks
// of the first 512.
FirstPage firstPageOf(std::int32_t fileSize) {
    return {.length = std::min(fileSize, PageSize),
            .heading = fileSize > PageSize ? "Affichage des 512 premiers octets"
                                           : std::to_string(fileSize) + " octets"};
}

PageState openedState(const PageState& kept, std::int32_t fileSize) {
    PageState state = kept;
    state.start = 0;
    state.position = std::min(fileSize, PageSize);
    // movePrevious() relies on LastPageBytes, which opening leaves as it was. With the button for
    // it off, another move has to set the counter first.
    state.buttons = {.previousEnabled = false, .nextEnabled = fileSize > PageSize};
    return state;
}

PageState moveToStart(const PageState& state, std::int32_t fileSize) {
    PageState next = shown(state, 0, std::min(fileSize, PageSize), fileSize);
    next.buttons.previousEnabled = false;
    if (fileSize > PageSize) next.buttons.nextEnabled = true;
    return next;
}

PageState movePrevious(const PageState& state, std::int32_t fileSize) {
    // The position is the end of the page on show: step back over it and one page more.
    const std::int64_t target = std::int64_t(state.position) - state.LastPageBytes - PageSize;
    // In a file of 1300 bytes, the end page holds 276 bytes and leaves the position at 1300. The
    // target is then 1300 - 276 - 512 = 512, and the page runs from 512 to 1024. A target below 0
    // becomes 0.
    PageState next =
        shown(state, std::int32_t(std::max<std::int64_t>(target, 0)), PageSize, fileSize);
    next.buttons = {.previousEnabled = next.start > 0, .nextEnabled = true};
    return next;
}

PageState moveNext(const PageState& state, std::int32_t fileSize) {
    const std::int32_t remaining = fileSize - state.position;
    PageState next = shown(state, state.position, std::min(remaining, PageSize), fileSize);
    // When exactly 512 bytes remained, this page takes them all, so there is no next one.
    next.buttons = {.previousEnabled = true, .nextEnabled = remaining > PageSize};
    return next;
}

PageState moveToEnd(const PageState& state, std::int32_t fileSize) {
    const std::int32_t tail = fileSize % PageSize;
    PageState next = shown(state, fileSize - tail, tail, fileSize);
    next.buttons.nextEnabled = false;
    if (fileSize > PageSize) next.buttons.previousEnabled = true;
    return next;
}

std::string laterPageHeading(const PageState& state) {
    return "Affichage des octets " + std::to_string(state.start) + " à " +
           std::to_string(std::int64_t(state.start) + state.PageBytes);
}

} // namespace octavue
