#pragma once

#include "print_system.h"

namespace octavue {

// The printing services of the system: the CUPS destinations as Qt sees them.
class PrinterServices : public PrintSystem {
  public:
    std::vector<std::string> printerNames() override;
    // A default that Qt would pick by itself, when CUPS has none, does not count.
    std::string defaultPrinterName() override;
    std::unique_ptr<PrintSurface> openSurface(const std::string& printer) override;
};

} // namespace octavue
