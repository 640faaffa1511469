/*
 * Draws a page listing on the two panes, clearing both first so that nothing of the page before
 * remains.
 */
#include "page_display.h"

namespace octavue {

void clearPanes(PagePanes& panes, int points) {
    CharCanvas& canvas = panes.Image1;
    canvas.setFontPoints(points);
    canvas.setBrush({255, 255, 255});
    canvas.fillRect(0, 0, canvas.width(), canvas.height());
    panes.Memo1.clear();
}

void showListing(PagePanes& panes, const PageListing& listing) {
    clearPanes(panes, listing.points);
    for (int i = 0; i < listing.lineCount(); ++i) {
        panes.Memo1.addLine(listing.codeLine(i));
        const int y = i * LineSpacing;
        // Heading lines are UTF-8, the others raw bytes, hence the two calls. An empty line, such
        // as the last of a 512-byte page, draws nothing but still has its line in the text pane.
        if (i < FirstDumpLine)
            panes.Image1.drawText(0, y, listing.charLine(i));
        else if (const std::string_view chars = listing.charLine(i); !chars.empty())
            panes.Image1.drawChars(0, y, chars);
    }
}

} // namespace octavue
