#pragma once

#include <functional>
#include <string_view>

namespace octavue {

// One print job's drawing surface. Coordinates are printer dots from the top-left corner of
// the printable area; texts are UTF-8 and drawn from their top-left corner.
class PrintSurface {
  public:
    virtual ~PrintSurface() = default;

    // Begins the job and its first page; false when the printer cannot be drawn on.
    virtual bool beginJob(std::string_view documentName) = 0;
    // Ends the last page and hands the job to the printing system, which may go on after this
    // returns; `handedOver` is then called on this thread, unless the surface is destroyed
    // first (the hand-over then goes on alone). Nothing else is called meanwhile.
    virtual void endJob(std::function<void()> handedOver) = 0;
    // Drops the job: nothing of it is printed.
    virtual void abortJob() = 0;
    virtual void newPage() = 0;

    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    virtual int cellHeight() const = 0;
    virtual int averageCharWidth() const = 0;
    virtual int textWidth(std::string_view utf8) const = 0;
    virtual void drawText(int x, int y, std::string_view utf8) = 0;
};

} // namespace octavue
