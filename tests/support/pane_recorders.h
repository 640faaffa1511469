#pragma once

#include "page_panes.h"

#include <string>
#include <vector>

namespace octavue::testing {

// Plain stand-ins for the viewer's panes: they keep what the page display did to them.
class RecordingTextList : public TextList {
  public:
    void clear() override { lines.clear(); }
    void addLine(std::string_view text) override { lines.emplace_back(text); }

    std::vector<std::string> lines;
};

class RecordingCanvas : public CharCanvas {
  public:
    struct Drawn {
        int x, y;
        std::string text;
        bool chars; // drawn as DOS glyphs rather than as UTF-8 text
        int points; // font size at the time
    };

    void setFontPoints(int size) override { points = size; }
    void setBrush(Rgb colour) override { brush = colour; }
    int width() const override { return surfaceWidth; }
    int height() const override { return surfaceHeight; }
    void fillRect(int left, int top, int right, int bottom) override {
        fills.push_back({left, top, right, bottom});
        drawn.clear(); // a fill of the whole surface wipes what was drawn
    }
    void drawText(int x, int y, std::string_view utf8) override {
        drawn.push_back({x, y, std::string(utf8), false, points});
    }
    void drawChars(int x, int y, std::string_view bytes) override {
        drawn.push_back({x, y, std::string(bytes), true, points});
    }

    struct Fill {
        int left, top, right, bottom;
    };
    int surfaceWidth = 222, surfaceHeight = 478;
    int points = 0;
    Rgb brush;
    std::vector<Fill> fills;
    std::vector<Drawn> drawn;
};

// The two panes together, as the viewer holds them.
struct RecordingPanes {
    RecordingTextList memo1;
    RecordingCanvas canvas;
    PagePanes panes{memo1, canvas};
};

} // namespace octavue::testing
