#pragma once

#include "hand_overs.h"
#include "off_thread.h"
#include "print_surface.h"

#include <QFontMetrics>
#include <QObject>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <memory>
#include <vector>

namespace octavue {

// A print job on a CUPS printer through QPrinter: the printer's own paper and orientation,
// the whole printable area with no margin of ours, the system's sans font at 8 points.
//
// The texts are laid out on the window thread and kept as they are set, page by page; at the
// end of the job a detached thread of its own paints them on the printer and hands the job to
// CUPS while the windows go on. That thread shares the printer and the texts with the surface,
// and the last of them to let go frees them: the thread may outlive the surface (the program
// does not wait for it). Each thread has its own font: the layout's metrics stay on the window
// thread.
class PrinterSurface : public PrintSurface {
  public:
    // Its job's hand-over counts among `handOvers`.
    PrinterSurface(const QPrinterInfo& printer, std::shared_ptr<HandOvers> handOvers);
    // A job still being handed over goes on alone, while the program runs.
    ~PrinterSurface() override;

    bool beginJob(std::string_view documentName) override;
    void endJob(std::function<void()> handedOver) override;
    void abortJob() override;
    void newPage() override;

    int pageWidth() const override { return job_->printer.width(); }
    int pageHeight() const override { return job_->printer.height(); }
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
    // What the hand-over's thread shares with the surface; the window thread leaves it alone
    // from endJob() on.
    struct Job {
        explicit Job(const QPrinterInfo& info) : printer(info, QPrinter::HighResolution) {}
        QPrinter printer;
        std::vector<Page> pages;
    };

    static void paint(Job& job);

    std::shared_ptr<Job> job_;
    std::shared_ptr<HandOvers> handOvers_;
    QFontMetrics metrics_;
    QObject notices_; // the hand-over's notice comes here, and no more once the surface is gone
    OffThread<bool> handedOver_;
};

} // namespace octavue
