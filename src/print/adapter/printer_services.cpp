/*
 * Puts the printer questions to the CUPS scheduler and opens Qt surfaces for the jobs. Each
 * question makes a connection of its own, held to deadline(). Every surface shares handOvers_, so
 * their jobs are counted in one place.
 */
#include "printer_services.h"

#include "cups_connection.h"
#include "printer_surface.h"

#include <QPrinterInfo>

namespace octavue {
namespace {

// Queue "laser" with instance "draft" gives "laser/draft"; Printer::Lookup::run() compares these
// names, so both questions must spell them alike.
std::string printerName(const cups_dest_t& destination) {
    std::string name = destination.name;
    if (destination.instance) name += '/' + std::string(destination.instance);
    return name;
}

} // namespace

std::shared_ptr<PrinterServices> PrinterServices::forOneLookup() const {
    // The copy shares handOvers_ but gets its own deadline: with a bound of 10 s, a list that
    // takes 4 s leaves 6 s for the next question.
    auto lookup = std::make_shared<PrinterServices>(*this);
    lookup->lookupDeadline_ = Clock::now() + bound_;
    return lookup;
}

std::vector<std::string> PrinterServices::printerNames() {
    CupsConnection cups(deadline());
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(cups.http(), &destinations);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(printerName(destinations[i]));
    // Freed before checkAnswered(), so that a throw there cannot leak the list.
    cupsFreeDests(count, destinations);
    // No printer at all comes as "not found"; a scheduler that did not answer does not.
    cups.checkAnswered();
    return names;
}

std::string PrinterServices::defaultPrinterName() {
    CupsConnection cups(deadline());
    cups_dest_t* destination = cupsGetNamedDest(cups.http(), nullptr, nullptr);
    if (!destination) {
        cups.checkAnswered();
        return {};
    }
    std::string name = printerName(*destination);
    cupsFreeDests(1, destination);
    return name;
}

void PrinterServices::checkAnswering() {
    CupsConnection cups(deadline());
    cups.checkAnswered(cupsDoRequest(cups.http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
}

std::unique_ptr<PrintSurface> PrinterServices::openSurface(const std::string& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
    if (info.isNull()) return nullptr;
    return std::make_unique<PrinterSurface>(info, handOvers_);
}

} // namespace octavue
