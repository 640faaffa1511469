// Feeds the printer's text output random lines (control characters included) on random pages
// in random fonts, and checks what it sets on the paper:
//  - every text is drawn on the page: at x >= 0, ending at or before the right edge unless it
//    is a single character at the left edge (one wider than the page is set alone); at a y that
//    is a whole number of line advances, 0 or at most the page height less two advances;
//  - texts on a line go left to right without overlapping, lines go down the page;
//  - every character written is drawn once, in order, except tab, line feed, form feed and
//    carriage return, which are never drawn;
//  - the job has a bounded number of pages, and the output ends;
//  - the layout is exactly the one its rules give, worked out here character by character.
// The font's widths add up character by character; the metrics run from 0 to far beyond any
// page, but stay non-negative, as a printer's font and paper give them.
// Input: the metrics (fontFrom), then the steps written to the output, one after another.
#include "app_error.h"
#include "fuzz_input.h"
#include "print_system.h"
#include "print_text_device.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace octavue;
using fuzzing::FuzzInput;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// What a job put on paper: a new page, or a text at a point.
struct Mark {
    bool newPage = false;
    int x = 0, y = 0;
    std::string text = {};

    bool operator==(const Mark&) const = default;
};

struct Font {
    int pageWidth = 0, pageHeight = 0, cellHeight = 0, averageCharWidth = 0;
    std::array<int, 256> byteWidths{}; // a character is as wide as its bytes together

    std::int64_t width(std::string_view text) const {
        std::int64_t sum = 0;
        for (const char c : text) sum += byteWidths[static_cast<unsigned char>(c)];
        return sum;
    }
    std::int64_t advance() const { return std::int64_t(cellHeight) + 2; }
};

// The UTF-8 form of one Unicode scalar value (not a surrogate, at most U+10FFFF), written
// from the standard's table of bit patterns: the check below encodes where the program decodes,
// so the two do not share a mistake.
std::string encodeUtf8(char32_t value) {
    const auto byte = [](char32_t bits) { return char(static_cast<unsigned char>(bits)); };
    const auto tail = [&](int shift) { return byte(0x80 | ((value >> shift) & 0x3F)); };
    if (value < 0x80) return {byte(value)};
    if (value < 0x800) return {byte(0xC0 | (value >> 6)), tail(0)};
    if (value < 0x10000) return {byte(0xE0 | (value >> 12)), tail(6), tail(0)};
    return {byte(0xF0 | (value >> 18)), tail(12), tail(6), tail(0)};
}

// Whether `text` is one character as UTF-8 has it: the encoding of the one scalar value whose
// bits it carries.
bool isOneScalarValue(std::string_view text) {
    if (text.empty() || text.size() > 4) return false;
    constexpr unsigned char leadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(text[0]) & leadBits[text.size() - 1];
    for (const char c : text.substr(1))
        value = (value << 6) | (static_cast<unsigned char>(c) & 0x3F);
    const bool scalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    return scalar && encodeUtf8(value) == text;
}

// The length of the character that starts `text`: a whole UTF-8 sequence, else one byte.
std::size_t characterLength(std::string_view text) {
    for (std::size_t length = 4; length > 1; --length)
        if (length <= text.size() && isOneScalarValue(text.substr(0, length))) return length;
    return 1;
}

bool isLayoutControl(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// What the job did; it outlives the surface, which the printer drops when the job ends.
struct Job {
    bool begun = false, ended = false;
    std::vector<Mark> marks;
};

// The surface of the job: it records the marks and checks each against the page as it comes.
class CheckingSurface : public PrintSurface {
  public:
    CheckingSurface(const Font& font, Job& job) : font_(font), job_(job) {}

    bool beginJob(std::string_view) override {
        check(!job_.begun);
        job_.begun = true;
        return true;
    }
    void endJob(std::function<void()> handedOver) override {
        job_.ended = true;
        handedOver();
    }
    void abortJob() override { __builtin_trap(); } // a job that closes is never dropped
    void newPage() override {
        check(job_.begun && !job_.ended);
        job_.marks.push_back({.newPage = true});
        lastY_ = -1;
    }
    int pageWidth() const override { return font_.pageWidth; }
    int pageHeight() const override { return font_.pageHeight; }
    int cellHeight() const override { return font_.cellHeight; }
    int averageCharWidth() const override { return font_.averageCharWidth; }
    int textWidth(std::string_view utf8) const override {
        return int(std::min<std::int64_t>(font_.width(utf8), INT_MAX));
    }
    void drawText(int x, int y, std::string_view utf8) override {
        check(job_.begun && !job_.ended);
        check(!utf8.empty());
        const std::int64_t width = font_.width(utf8);
        const bool alone = x == 0 && characterLength(utf8) == utf8.size();
        check(x >= 0 && (x + width <= font_.pageWidth || alone));
        const std::int64_t advance = font_.advance();
        check(y >= 0 && y % advance == 0);
        check(y == 0 || y <= font_.pageHeight - 2 * advance);
        // Left to right along a line, and down the page from line to line.
        check(y > lastY_ || (y == lastY_ && x >= lastRight_));
        lastY_ = y;
        lastRight_ = x + width;
        job_.marks.push_back({.x = x, .y = y, .text = std::string(utf8)});
    }

  private:
    const Font& font_;
    Job& job_;
    std::int64_t lastY_ = -1, lastRight_ = 0;
};

class OnePrinterSystem : public PrintSystem {
  public:
    OnePrinterSystem(const Font& font, Job& job) : font_(font), job_(job) {}
    std::vector<std::string> printerNames() override { return {"p"}; }
    std::string defaultPrinterName() override { return "p"; }
    void checkAnswering() override {}
    std::unique_ptr<PrintSurface> openSurface(const std::string&) override {
        return std::make_unique<CheckingSurface>(font_, job_);
    }

  private:
    const Font& font_;
    Job& job_;
};

// The layout as its rules give it, one character at a time, in 64-bit arithmetic.
class Layout {
  public:
    explicit Layout(const Font& font) : font_(font) {}

    void write(std::string_view text) {
        for (const char c : text) {
            if (c == '\r') continue;
            if (c != '\t' && c != '\n' && c != '\f') {
                run_ += c;
                continue;
            }
            setRun();
            if (c == '\t') tab();
            if (c == '\n') lineFeed();
            if (c == '\f') newPage();
        }
    }
    void endLine() {
        setRun();
        lineFeed();
    }
    const std::vector<Mark>& close() {
        setRun();
        return marks_;
    }

  private:
    // Sets the pending run: each character goes on the line when it ends at or before the
    // right edge, or when it is the first at the left edge; else the line ends before it.
    void setRun() {
        std::string piece;
        std::int64_t pieceX = x_;
        for (std::size_t at = 0; at < run_.size();) {
            const std::size_t length = characterLength(std::string_view(run_).substr(at));
            const std::string character = run_.substr(at, length);
            const std::int64_t width = font_.width(character);
            if (x_ + width <= font_.pageWidth || (x_ == 0 && piece.empty())) {
                piece += character;
                x_ += width;
                at += length;
                continue;
            }
            draw(pieceX, piece);
            lineFeed();
            pieceX = x_;
        }
        draw(pieceX, piece);
        run_.clear();
    }
    void draw(std::int64_t x, std::string& piece) {
        if (!piece.empty()) marks_.push_back({.x = int(x), .y = int(y_), .text = piece});
        piece.clear();
    }
    void tab() {
        const std::int64_t stop =
            std::max<std::int64_t>(1, 8 * std::int64_t(font_.averageCharWidth));
        x_ = (x_ / stop + 1) * stop;
        if (x_ > font_.pageWidth) lineFeed();
    }
    void lineFeed() {
        x_ = 0;
        y_ += font_.advance();
        if (y_ > font_.pageHeight - 2 * font_.advance()) newPage();
    }
    void newPage() {
        marks_.push_back({.newPage = true});
        x_ = y_ = 0;
    }

    const Font& font_;
    std::vector<Mark> marks_;
    std::string run_;
    std::int64_t x_ = 0, y_ = 0;
};

// A metric: a byte picks its scale (a few dots, a character, a page in dots, or anything up to
// `max`), then four bytes its value on that scale.
int metric(FuzzInput& input, int max) {
    static constexpr std::int64_t scales[] = {40, 1000, 20000, INT_MAX};
    const std::int64_t limit = std::min<std::int64_t>(max, scales[input.byte() % 4]);
    return int(input.word() % (limit + 1));
}

Font fontFrom(FuzzInput& input) {
    Font font;
    // Below INT_MAX, so that a text too wide for an int (its width given as INT_MAX) never
    // counts as fitting.
    font.pageWidth = metric(input, INT_MAX - 1);
    font.pageHeight = metric(input, INT_MAX);
    font.cellHeight = metric(input, INT_MAX);
    font.averageCharWidth = metric(input, INT_MAX);
    // A character is at most four bytes, so its own width always fits in an int.
    font.byteWidths.fill(metric(input, INT_MAX / 4));
    for (int i = input.byte() % 9; i > 0; --i) {
        const std::uint8_t c = input.byte();
        font.byteWidths[c] = metric(input, INT_MAX / 4);
    }
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const Font font = fontFrom(input);

    Job job;
    job.marks.reserve(size);
    OnePrinterSystem system(font, job);
    Printer printer(system);
    Layout layout(font);
    std::string written; // every character written, in order
    std::size_t lineEnds = 0;
    {
        PrintTextDevice device(printer);
        device.open();
        device.check();
        // Then steps: a byte that is a multiple of 8 ends the line; any other is followed by
        // the length and the bytes of a text to write.
        while (!input.done()) {
            if (input.byte() % 8 == 0) {
                device.endLine();
                layout.endLine();
                ++lineEnds;
            } else {
                const auto bytes = input.take(input.byte());
                const std::string text(bytes.begin(), bytes.end());
                device.write(text);
                layout.write(text);
                written += text;
            }
            device.check();
        }
        device.close();
        device.check();
        check(job.ended && !printer.busy());
    }

    // Each page break comes from a line end, a tab, a form feed or a character that did not
    // fit; each text drawn holds at least one character.
    std::string drawn;
    std::size_t pages = 1, texts = 0;
    for (const Mark& mark : job.marks) {
        pages += mark.newPage;
        texts += !mark.newPage;
        drawn += mark.text;
    }
    check(pages <= 1 + written.size() + lineEnds);
    check(texts <= written.size());
    std::erase_if(written, isLayoutControl);
    check(drawn == written);
    check(job.marks == layout.close());
    return 0;
}
