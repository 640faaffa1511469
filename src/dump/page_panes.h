#pragma once

#include <cstdint>
#include <string_view>

namespace octavue {

// A list of text lines: the viewer's text pane.
class TextList {
  public:
    virtual ~TextList() = default;
    virtual void clear() = 0;
    virtual void addLine(std::string_view text) = 0;
};

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The character pane's drawing surface. Texts are drawn opaque (their cells filled with the
// brush first) from their top-left corner, in the pane's one face: the DOS screen font, which
// has a glyph for every byte value.
class CharCanvas {
  public:
    virtual ~CharCanvas() = default;
    virtual void setFontPoints(int points) = 0;
    virtual void setBrush(Rgb colour) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void fillRect(int left, int top, int right, int bottom) = 0;
    // A text of the program or a file name, in UTF-8.
    virtual void drawText(int x, int y, std::string_view utf8) = 0;
    // A character text: every byte is drawn as its DOS screen glyph.
    virtual void drawChars(int x, int y, std::string_view bytes) = 0;
};

// The viewer's two panes that a page fills.
struct PagePanes {
    TextList& Memo1;    // text pane: headings and code texts
    CharCanvas& Image1; // character pane
};

} // namespace octavue
