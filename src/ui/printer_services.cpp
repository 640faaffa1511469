/*
 * Gets printers from Qt by name, passing names as UTF-8 strings. A name is looked up again when a
 * surface is opened, so a printer gone by then gives null.
 */
#include "printer_services.h"

#include "printer_surface.h"

#include <QPrinterInfo>

namespace octavue {

std::vector<std::string> PrinterServices::printerNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

std::string PrinterServices::defaultPrinterName() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // Empty when Qt reports no default printer.
    return printer.isNull() ? std::string() : printer.printerName().toStdString();
}

std::unique_ptr<PrintSurface> PrinterServices::openSurface(const std::string& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
    if (info.isNull()) return nullptr;
    return std::make_unique<PrinterSurface>(info);
}

} // namespace octavue
