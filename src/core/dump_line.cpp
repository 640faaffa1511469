/*
 * Formats bytes read from a stream as dump lines, each byte giving a code followed by a hyphen and
 * a two-column character cell. cutPage calls buildDumpLine repeatedly and relies on each call
 * leaving the stream where the next line begins.
 */
#include "dump_line.h"

#include <charconv>

namespace octavue {
namespace {

void appendCode(std::string& text, std::uint8_t byte, CodeBase base) {
    if (base == CodeBase::Hexadecimal) {
        static constexpr char digits[] = "0123456789ABCDEF";
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    } else {
        // Three digits hold the largest byte, 255, so the conversion cannot run out of room.
        // Decimal codes are not padded: 7 gives "7-", against "07-" in hexadecimal.
        char buffer[3];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, unsigned(byte)).ptr;
        text.append(buffer, end);
    }
    text += '-';
}

} // namespace

DumpLine buildDumpLine(MemoryStream& data, int count, DisplayOptions options) {
    const std::uint8_t threshold = ControlThreshold(options.charFilter);
    DumpLine line;
    // The longest code, such as "255-", takes four characters.
    line.codeText.reserve(std::size_t(count) * 4);
    line.charText.reserve(std::size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte;
        if (!data.readByte(byte)) continue;
        appendCode(line.codeText, byte, options.codeBase);
        if (byte > threshold) {
            line.charText += char(byte);
            line.charText += ' ';
        } else {
            // Bytes up to and including the threshold become blanks, so later characters keep
            // their columns.
            line.charText += "  ";
        }
    }
    return line;
}

std::vector<DumpLine> cutPage(MemoryStream& data, int count, DisplayOptions options) {
    std::vector<DumpLine> lines;
    lines.reserve(std::size_t(count / LineBytes) + 1);
    for (int i = 0; i < count / LineBytes; ++i)
        lines.push_back(buildDumpLine(data, LineBytes, options));
    lines.push_back(buildDumpLine(data, count % LineBytes, options));
    return lines;
}

} // namespace octavue
