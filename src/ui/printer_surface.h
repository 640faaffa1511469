#pragma once

#include "print_surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <vector>

namespace octavue {

// A print job on a CUPS printer through QPrinter: the printer's own paper and orientation,
// the whole printable area with no margin of ours, the system's sans font at 8 points.
//
// The texts are kept as they are set, page by page, and painted when the job ends, on a
// thread of its own: the windows go on handling input while the job is produced and handed to
// CUPS, and every use of fonts for the printer stays on that one thread.
class PrinterSurface : public PrintSurface {
  public:
    explicit PrinterSurface(const QPrinterInfo& printer);

    bool beginJob(std::string_view documentName) override;
    void endJob() override;
    void abortJob() override;
    void newPage() override;

    int pageWidth() const override { return printer_.width(); }
    int pageHeight() const override { return printer_.height(); }
    int cellHeight() const override { return metrics_.height(); }
    int averageCharWidth() const override { return metrics_.averageCharWidth(); }
    int textWidth(std::string_view utf8) const override;
    void drawText(int x, int y, std::string_view utf8) override;

  private:
    struct Text {
        int x, y;
        QString text;
    };
    using Page = std::vector<Text>;

    void paint();

    QPrinter printer_;
    QFont font_;
    QFontMetrics metrics_;
    std::vector<Page> pages_;
};

} // namespace octavue
