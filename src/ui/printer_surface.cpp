#include "printer_surface.h"

#include <QEventLoop>
#include <QPainter>
#include <thread>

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
    : printer_(printer, QPrinter::HighResolution), font_(printerFont()),
      metrics_(font_, &printer_) {
    // The printable area is the whole drawing area: margins no wider than the printer needs.
    QPageLayout layout = printer_.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer_.setPageLayout(layout);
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

void PrinterSurface::endJob() {
    QEventLoop spooling;
    std::thread painter([&] {
        paint();
        QMetaObject::invokeMethod(&spooling, &QEventLoop::quit, Qt::QueuedConnection);
    });
    spooling.exec();
    // The loop also ends when the program is asked to quit: the job is finished all the same.
    painter.join();
    pages_.clear();
}

// Once the job has begun nothing is reported: a printer that refuses it goes unnoticed.
void PrinterSurface::paint() {
    QPainter painter;
    if (!painter.begin(&printer_)) return;
    painter.setFont(font_);
    const int ascent = QFontMetrics(font_, &printer_).ascent();
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (page > 0) printer_.newPage();
        for (const Text& text : pages_[page]) painter.drawText(text.x, text.y + ascent, text.text);
    }
    painter.end();
}

} // namespace octavue
