/*
 * Turns raw bytes into the lines of a dump, each with a text of codes and a text of characters.
 * cutPage() walks a page 16 bytes at a time, clips each piece to the file with within(), and has
 * buildDumpLine() write both texts. Nothing is kept between calls.
 */
#include "dump_line.h"

#include <algorithm>
#include <charconv>

namespace octavue {
namespace {

void appendCode(std::string& text, std::uint8_t byte, CodeBase base) {
    if (base == CodeBase::Hexadecimal) {
        static constexpr char digits[] = "0123456789ABCDEF";
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    } else {
        // Three digits are enough for the largest byte, 255. to_chars writes no terminating zero,
        // so the text ends at the pointer it returns.
        char buffer[3];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, unsigned(byte)).ptr;
        text.append(buffer, end);
    }
    text += '-';
}

// The bytes of `file` from `from`, at most `count` of them; none past its end.
std::span<const std::uint8_t> within(std::span<const std::uint8_t> file, std::int64_t from,
                                     std::int64_t count) {
    const auto size = std::int64_t(file.size());
    const std::int64_t begin = std::clamp<std::int64_t>(from, 0, size);
    // The end is never put before `begin`, so a start past the file gives an empty span, not a
    // negative length. In a file of 20 bytes, 16 bytes from 16 give bytes 16 to 19, and from 32
    // none.
    const std::int64_t end =
        std::clamp<std::int64_t>(from + std::max<std::int64_t>(count, 0), begin, size);
    return file.subspan(std::size_t(begin), std::size_t(end - begin));
}

} // namespace

DumpLine buildDumpLine(std::span<const std::uint8_t> bytes, DisplayOptions options) {
    const std::uint8_t threshold = ControlThreshold(options.charFilter);
    DumpLine line;
    // A byte takes at most four characters here, as in "255-".
    line.codeText.reserve(bytes.size() * 4);
    line.charText.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        appendCode(line.codeText, byte, options.codeBase);
        if (byte > threshold) {
            line.charText += char(byte);
            line.charText += ' ';
        } else {
            line.charText += "  ";
        }
    }
    return line;
}

std::vector<DumpLine> cutPage(std::span<const std::uint8_t> file, std::int32_t start, int count,
                              DisplayOptions options) {
    std::vector<DumpLine> lines;
    lines.reserve(std::size_t(count / LineBytes) + 1);
    std::int64_t from = start;
    for (int i = 0; i < count / LineBytes; ++i, from += LineBytes)
        lines.push_back(buildDumpLine(within(file, from, LineBytes), options));
    // The loop left `from` just past the full lines: a page of 40 bytes from 0 has two of them,
    // and this line takes the other 8 from byte 32.
    lines.push_back(buildDumpLine(within(file, from, count % LineBytes), options));
    return lines;
}

} // namespace octavue
