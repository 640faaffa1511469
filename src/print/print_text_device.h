#pragma once

#include "printer.h"
#include "text_device.h"

#include <cstdint>
#include <string>

namespace octavue {

// The printer's text output: it sets the lines written to it on the pages of one job, in the
// surface's font, from the top-left corner of the printable area.
//  - a line is the font's cell height plus 2 dots high; a new page begins when, after a line
//    advance, the position passes the page height less two line advances;
//  - text that passes the right edge is cut after the last character that fits and goes on at
//    the left edge of the next line;
//  - tab moves to the next multiple of eight average character widths and ends the line when
//    that lies beyond the right edge; line feed ends the line; form feed begins a new page;
//    carriage return is dropped; every other character is drawn as the font has it.
class PrintTextDevice final : public TextDevice {
  public:
    // Binds the output to `printer`; nothing is printed until open().
    explicit PrintTextDevice(Printer& printer) : printer_(printer) {}
    // Drops a job still open (a command that failed half-way prints nothing).
    ~PrintTextDevice() override;
    PrintTextDevice(const PrintTextDevice&) = delete;
    PrintTextDevice& operator=(const PrintTextDevice&) = delete;

    void open() override;
    void write(std::string_view utf8) override;
    void endLine() override;
    void close() override;
    void check() override;

    // The output error that writing to an output that is not open leaves pending.
    static constexpr int NotOpen = 103;

  private:
    bool isOpen();
    void flush();
    void setRun(std::string_view text);
    std::size_t fittingPrefix(std::string_view text) const;
    void lineFeed();
    void formFeed();
    void tab();
    std::int64_t advance() const;

    Printer& printer_;
    PrintSurface* surface_ = nullptr;
    std::string pending_;
    int x_ = 0, y_ = 0;
    int error_ = 0;
};

} // namespace octavue
