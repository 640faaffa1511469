#include "print_text_device.h"

#include "app_error.h"
#include "print_messages.h"
#include "utf8.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace octavue {
namespace {

constexpr char Tab = '\t', LineFeed = '\n', FormFeed = '\f', CarriageReturn = '\r';
constexpr int TabCharacters = 8;

// Length of the UTF-8 character that starts `text`; a stray byte counts as one character.
std::size_t characterLength(std::string_view text) {
    return std::max<std::size_t>(1, utf8SequenceLength(text));
}

// The byte offsets at which the characters of `text` end.
std::vector<std::size_t> characterEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size(); ends.push_back(at))
        at += characterLength(text.substr(at));
    return ends;
}

} // namespace

PrintTextDevice::~PrintTextDevice() {
    if (surface_) printer_.abortJob();
}

void PrintTextDevice::open() {
    surface_ = &printer_.beginJob("");
    pending_.clear();
    x_ = y_ = 0;
}

bool PrintTextDevice::isOpen() {
    if (!surface_) error_ = NotOpen;
    return surface_ != nullptr;
}

void PrintTextDevice::write(std::string_view utf8) {
    if (!isOpen()) return;
    // The control characters are ASCII, so they never occur inside a UTF-8 sequence.
    for (const char c : utf8) {
        switch (c) {
        case CarriageReturn:
            break;
        case Tab:
            flush();
            tab();
            break;
        case LineFeed:
            flush();
            lineFeed();
            break;
        case FormFeed:
            flush();
            formFeed();
            break;
        default:
            pending_ += c;
        }
    }
}

void PrintTextDevice::endLine() {
    if (!isOpen()) return;
    flush();
    lineFeed();
}

void PrintTextDevice::close() {
    if (!isOpen()) return;
    flush();
    surface_ = nullptr;
    printer_.endJob();
}

void PrintTextDevice::check() {
    if (error_ == 0) return;
    const int error = std::exchange(error_, 0);
    throw AppError(outputErrorMessage(error));
}

void PrintTextDevice::flush() {
    setRun(pending_);
    pending_.clear();
}

void PrintTextDevice::setRun(std::string_view text) {
    while (!text.empty()) {
        std::size_t fit = fittingPrefix(text);
        // At the left edge a character wider than the page is set alone, so that the text
        // always moves on.
        if (fit == 0 && x_ == 0) fit = characterLength(text);
        if (fit > 0) surface_->drawText(x_, y_, text.substr(0, fit));
        if (fit == text.size()) {
            x_ += surface_->textWidth(text);
            return;
        }
        text.remove_prefix(fit);
        lineFeed();
    }
}

// The length in bytes of the longest run of whole characters of `text` that fits between the
// position and the right edge.
std::size_t PrintTextDevice::fittingPrefix(std::string_view text) const {
    const int room = surface_->pageWidth() - x_;
    if (surface_->textWidth(text) <= room) return text.size();
    const std::vector<std::size_t> ends = characterEnds(text);
    const auto firstTooWide = std::ranges::partition_point(
        ends, [&](std::size_t end) { return surface_->textWidth(text.substr(0, end)) <= room; });
    return firstTooWide == ends.begin() ? 0 : *(firstTooWide - 1);
}

// The position moves in 64 bits, so that no font or page size, however large, wraps it around.
std::int64_t PrintTextDevice::advance() const {
    return std::int64_t(surface_->cellHeight()) + 2;
}

void PrintTextDevice::lineFeed() {
    const std::int64_t y = y_ + advance();
    x_ = 0;
    if (y > surface_->pageHeight() - 2 * advance())
        formFeed();
    else
        y_ = int(y);
}

void PrintTextDevice::formFeed() {
    surface_->newPage();
    x_ = y_ = 0;
}

void PrintTextDevice::tab() {
    const std::int64_t stop =
        std::max<std::int64_t>(1, std::int64_t(TabCharacters) * surface_->averageCharWidth());
    const std::int64_t x = (x_ / stop + 1) * stop;
    if (x > surface_->pageWidth())
        lineFeed();
    else
        x_ = int(x);
}

} // namespace octavue
