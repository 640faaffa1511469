/*
 * Draws one page of the dump into the two lists and the character canvas. Both entry points go
 * through renderPage, which only appends, so the lists and the canvas must be cleared beforehand:
 * ShowPage does it itself, while renderFirstPage leaves it to its caller. Reading the page moves
 * the stream forward to the page's end.
 */
#include "page_display.h"

#include "dump_line.h"
#include "file_name.h"

#include <string>

namespace octavue {
namespace {

// Adds a heading line to both lists and draws it in row `row` of the character pane.
void addHeadingLine(PagePanes& panes, int row, std::string_view text) {
    panes.Memo1.addLine(text);
    panes.Image1.drawText(0, row * LineSpacing, text);
    panes.Memo2.addLine(text);
}

void renderPage(PagePanes& panes, std::string_view FileName, std::string_view heading,
                MemoryStream& FileData, std::int32_t count, DisplayOptions options) {
    addHeadingLine(panes, 0, shownFileName(FileName));
    addHeadingLine(panes, 1, heading);
    addHeadingLine(panes, 2, HeadingRule);
    // The three heading lines fill rows 0 to 2 at 13 pixels each, so the dump starts at 3 × 13 =
    // 39.
    int y = FirstDumpLineY;
    for (const DumpLine& line : cutPage(FileData, count, options)) {
        panes.Memo1.addLine(line.codeText);
        if (!line.charText.empty()) panes.Image1.drawChars(0, y, line.charText);
        // Added even when empty, so that a given index means the same dump line in both lists.
        panes.Memo2.addLine(line.charText);
        y += LineSpacing;
    }
}

} // namespace

void prepareCharPane(PagePanes& panes, int points) {
    CharCanvas& canvas = panes.Image1;
    canvas.setFont(CharPaneFont, points);
    canvas.setBrush({255, 255, 255});
    canvas.fillRect(0, 0, canvas.width(), canvas.height());
    panes.Memo2.clear();
}

void renderFirstPage(PagePanes& panes, std::string_view FileName, MemoryStream& FileData,
                     const FirstPage& page, DisplayOptions options) {
    renderPage(panes, FileName, page.heading, FileData, page.length, options);
}

void ShowPage(PagePanes& panes, std::string_view FileName, MemoryStream& FileData,
              std::int32_t PageBytes, DisplayOptions options) {
    prepareCharPane(panes, LaterPagePoints);
    panes.Memo1.clear();
    // Taken before rendering, which advances the position.
    const std::int32_t start = FileData.position();
    // The end is summed in 64 bits so that it cannot overflow. A start of 512 with 512 bytes reads
    // "512 à 1024".
    const std::string heading = "Affichage des octets " + std::to_string(start) + " à " +
                                std::to_string(std::int64_t(start) + PageBytes);
    renderPage(panes, FileName, heading, FileData, PageBytes, options);
}

} // namespace octavue
