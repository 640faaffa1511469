/*
 * Puts together what the viewer shows for a page: three heading lines, then the dump lines that
 * cutPage() cuts. firstPageListing() and laterPageListing() fill the listing, and codeLine() and
 * charLine() then read it by line number. The heading lines are the same for both panes; from
 * FirstDumpLine on, each pane gets its own text of the dump line.
 */
#include "page_listing.h"

#include "file_name.h"

namespace octavue {
namespace {

std::string_view headingLine(const PageListing& listing, int index) {
    switch (index) {
    case 0:
        return listing.name;
    case 1:
        return listing.heading;
    default:
        return HeadingRule;
    }
}

const DumpLine* dumpLine(const PageListing& listing, int index) {
    const int k = index - FirstDumpLine;
    return k >= 0 && k < int(listing.dumpLines.size()) ? &listing.dumpLines[std::size_t(k)]
                                                       : nullptr;
}

} // namespace

// The view points into the listing, so it holds only while the listing lives unchanged. An index
// past the last line gives an empty view.
std::string_view PageListing::codeLine(int index) const {
    if (index < FirstDumpLine) return headingLine(*this, index);
    const DumpLine* line = dumpLine(*this, index);
    return line ? std::string_view(line->codeText) : std::string_view();
}

std::string_view PageListing::charLine(int index) const {
    if (index < FirstDumpLine) return headingLine(*this, index);
    const DumpLine* line = dumpLine(*this, index);
    return line ? std::string_view(line->charText) : std::string_view();
}

PageListing firstPageListing(std::string_view FileName, std::span<const std::uint8_t> FileData,
                             DisplayOptions options) {
    // The paging counts in 32 bits, so the file's size must fit in them.
    const auto size = std::int32_t(FileData.size());
    FirstPage page = firstPageOf(size);
    // Only the heading is moved out of `page`; its length is still read below.
    return {.name = readableName(shownFileName(FileName)),
            .heading = std::move(page.heading),
            .dumpLines = cutPage(FileData, 0, page.length, options),
            .points = FirstPagePoints};
}

PageListing laterPageListing(std::string_view FileName, std::span<const std::uint8_t> FileData,
                             const PageState& state, DisplayOptions options) {
    return {.name = readableName(shownFileName(FileName)),
            .heading = laterPageHeading(state),
            .dumpLines = cutPage(FileData, state.start, state.PageBytes, options),
            .points = LaterPagePoints};
}

} // namespace octavue
