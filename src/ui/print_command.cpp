#include "print_command.h"

#include "page_print.h"
#include "print_text_device.h"
#include "printer.h"
#include "printer_services.h"

namespace octavue {
namespace {

// The run's one printer object, made at the first print-out and kept to the end of the run.
Printer& runPrinter() {
    static PrinterServices services;
    static Printer printer(services);
    return printer;
}

} // namespace

void PrintCommand::start(const PageListing& listing) {
    PrintTextDevice output(runPrinter());
    printPage(listing, output);
}

} // namespace octavue
