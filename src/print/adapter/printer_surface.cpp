#include "printer_surface.h"

#include "window_thread.h"

#include <QPainter>
#include <cerrno>
#include <system_error>

namespace octavue {
namespace {

// "MS Sans Serif" 8 points, the printer's standard font, stands as the system's sans font.
QFont printerFont() {
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    // The old bitmap face set every character on its own: no ligature ("ffi" stays three
    // letters) and no kerning.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

PrinterSurface::PrinterSurface(const QPrinterInfo& printer, std::shared_ptr<HandOvers> handOvers)
    : job_(std::make_shared<Job>(printer)), handOvers_(std::move(handOvers)),
      metrics_(printerFont(), &job_->printer) {
    // The printable area is the whole drawing area: margins no wider than the printer needs.
    QPageLayout layout = job_->printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    job_->printer.setPageLayout(layout);
}

// Nobody is told of a hand-over still going on.
PrinterSurface::~PrinterSurface() = default;

bool PrinterSurface::beginJob(std::string_view documentName) {
    QPrinter& printer = job_->printer;
    if (!printer.isValid() || printer.width() <= 0 || printer.height() <= 0) return false;
    printer.setDocName(fromUtf8(documentName));
    job_->pages.assign(1, {});
    return true;
}

void PrinterSurface::newPage() {
    job_->pages.emplace_back();
}

int PrinterSurface::textWidth(std::string_view utf8) const {
    return metrics_.horizontalAdvance(fromUtf8(utf8));
}

void PrinterSurface::drawText(int x, int y, std::string_view utf8) {
    job_->pages.back().push_back({x, y, fromUtf8(utf8)});
}

void PrinterSurface::abortJob() {
    job_->pages.clear();
}

void PrinterSurface::endJob(std::function<void()> handedOver) {
    handOvers_->begin();
    auto handOver = [job = job_, handOvers = handOvers_]() mutable {
        {
            const std::shared_ptr<Job> held = std::move(job);
            paint(*held);
        } // the printer is let go before the end is told
        handOvers->end();
        return true;
    };
    const auto answered = [this, handedOver = std::move(handedOver)] {
        if (handedOver_.take()) handedOver();
    };
    handedOver_ = OffThread<bool>(std::move(handOver), noticeOnWindowThread(notices_, answered),
                                  false, &startThread);
    if (handedOver_.started()) return;
    handOvers_->end();
    throw std::system_error(EAGAIN, std::generic_category());
}

// Runs on the hand-over's thread. Once the job has begun nothing is reported: a printer that
// refuses it goes unnoticed.
void PrinterSurface::paint(Job& job) {
    const QFont font = printerFont();
    QPainter painter;
    if (!painter.begin(&job.printer)) return;
    painter.setFont(font);
    const int ascent = QFontMetrics(font, &job.printer).ascent();
    for (std::size_t page = 0; page < job.pages.size(); ++page) {
        if (page > 0) job.printer.newPage();
        for (const Text& text : job.pages[page])
            painter.drawText(text.x, text.y + ascent, text.text);
    }
    painter.end();
}

} // namespace octavue
