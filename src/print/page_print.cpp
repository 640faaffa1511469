/*
 * Writes a page listing to a text device line by line, checking after each line so that a pending
 * error ends the print-out there by exception.
 */
#include "page_print.h"

#include "code_pages.h"

#include <string>

namespace octavue {
namespace {

constexpr const char* NumberSeparator = ":   ";
constexpr const char* ColumnGap = "      ";

void printLine(TextDevice& output, std::string_view text) {
    output.write(text);
    output.endLine();
    output.check();
}

} // namespace

void printPage(const PageListing& listing, TextDevice& output) {
    output.open();
    output.check();
    printLine(output, listing.codeLine(0));
    printLine(output, listing.codeLine(1));
    // The number printed is the index itself, so numbering starts at FirstDumpLine.
    for (int i = FirstDumpLine; i < listing.lineCount(); ++i) {
        output.write(std::to_string(i));
        output.write(NumberSeparator);
        output.write(listing.codeLine(i));
        output.write(ColumnGap);
        // The character pane's bytes print in the Western code page: E9 prints é.
        printLine(output, cp1252ToUtf8(listing.charLine(i)));
    }
    output.close();
    // close() can leave an error pending too, as on an output that is not open.
    output.check();
}

} // namespace octavue
