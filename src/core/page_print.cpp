/*
 * Prints a page listing as one job, joining each dump line of Memo1 to the line of the same index
 * in Memo2. The device is checked after opening, after each finished line and after closing, so an
 * error stops the job at that point.
 */
#include "page_print.h"

#include "code_pages.h"

#include <string>

namespace octavue {
namespace {

constexpr int FirstDumpLine = 3; // lines 0 to 2: name, heading, hyphens
constexpr const char* NumberSeparator = ":   ";
constexpr const char* ColumnGap = "      ";

// Either list may be shorter than expected; a line it lacks prints as empty text.
std::string_view lineOrEmpty(const TextList& list, int index) {
    return index < list.lineCount() ? list.line(index) : std::string_view();
}

void printLine(TextDevice& output, std::string_view text) {
    output.write(text);
    output.endLine();
    output.check();
}

} // namespace

void printPage(const TextList& Memo1, const TextList& Memo2, TextDevice& output) {
    output.open();
    output.check();
    printLine(output, lineOrEmpty(Memo1, 0));
    printLine(output, lineOrEmpty(Memo1, 1));
    // Numbers are listing indexes, so the first dump line prints as 3.
    for (int i = FirstDumpLine; i < Memo1.lineCount(); ++i) {
        output.write(std::to_string(i));
        output.write(NumberSeparator);
        output.write(Memo1.line(i));
        output.write(ColumnGap);
        // The character pane's bytes print in the Western code page: E9 prints é.
        printLine(output, cp1252ToUtf8(lineOrEmpty(Memo2, i)));
    }
    output.close();
    output.check();
}

} // namespace octavue
