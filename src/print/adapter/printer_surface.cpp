#include "printer_surface.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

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

PrinterSurface::PrinterSurface(const QPrinterInfo& printer)
    : printer_(printer, QPrinter::HighResolution), metrics_(printerFont(), &printer_) {
    // The printable area is the whole drawing area: margins no wider than the printer needs.
    QPageLayout layout = printer_.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer_.setPageLayout(layout);
}

PrinterSurface::~PrinterSurface() {
    handedOver_.reset(); // nobody is told any more
    handOver_.waitForFinished();
}

bool PrinterSurface::beginJob(std::string_view documentName) {
    if (!printer_.isValid() || printer_.width() <= 0 || printer_.height() <= 0) return false;
    printer_.setDocName(fromUtf8(documentName));
    pages_.assign(1, {});
    return true;
}

void PrinterSurface::newPage() {
    pages_.emplace_back();
}

int PrinterSurface::textWidth(std::string_view utf8) const {
    return metrics_.horizontalAdvance(fromUtf8(utf8));
}

void PrinterSurface::drawText(int x, int y, std::string_view utf8) {
    pages_.back().push_back({x, y, fromUtf8(utf8)});
}

void PrinterSurface::abortJob() {
    pages_.clear();
}

void PrinterSurface::endJob(std::function<void()> handedOver) {
    handedOver_ = std::make_unique<QFutureWatcher<void>>();
    QObject::connect(handedOver_.get(), &QFutureWatcherBase::finished, handedOver_.get(),
                     std::move(handedOver));
    // The printer and the texts are the worker's until it is done.
    handOver_ = QtConcurrent::run([this] { paint(); });
    handedOver_->setFuture(handOver_);
}

// Runs on the worker. Once the job has begun nothing is reported: a printer that refuses it
// goes unnoticed.
void PrinterSurface::paint() {
    const QFont font = printerFont();
    QPainter painter;
    if (!painter.begin(&printer_)) return;
    painter.setFont(font);
    const int ascent = QFontMetrics(font, &printer_).ascent();
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (page > 0) printer_.newPage();
        for (const Text& text : pages_[page]) painter.drawText(text.x, text.y + ascent, text.text);
    }
    painter.end();
}

} // namespace octavue
