#pragma once

#include "off_thread.h"
#include "page_listing.h"
#include "printer.h"

#include <QObject>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace octavue {

class PrinterServices;

// "Imprimer": prints the page on show on the run's printer, which the first print-out sets up,
// in steps that leave the windows answering. The printer is looked up on a thread of its own,
// under the wait cursor, for at most LookupBound from the click, all its questions to the
// scheduler together: a scheduler that keeps silent past it fails the lookup with ETIMEDOUT. The
// job is then laid out here and handed to the printing system by a thread of the surface's. One
// print-out at a time.
class PrintCommand : public QObject {
    Q_OBJECT

  public:
    // The one bound on a printer lookup, which libcups keeps (CupsConnection).
    static constexpr std::chrono::milliseconds LookupBound{10000};
    // How long the end of the program waits for a job still being handed over.
    static constexpr std::chrono::milliseconds HandOverGrace{250};
    // Shows a failure found after start() returned, on the window thread.
    using FailureReport = std::function<void(std::exception_ptr)>;

    PrintCommand(FailureReport report, QObject* parent = nullptr);

    // Waits HandOverGrace at most for a job still being handed over, so that one sent just
    // before the program ends still reaches the printer; leaves a lookup, or a hand-over that
    // takes longer, behind to end alone.
    ~PrintCommand() override;

    // Starts printing `listing` as it is now. Throws AppError "Impression en cours" while a
    // print-out is under way; failures found later are shown in the error box.
    void start(const PageListing& listing);
    // Waits `within` at most for the jobs still being handed over; false when one still is.
    bool handOversEnded(std::chrono::milliseconds within);
    // A print-out is under way: its printer is being looked up or its job handed over.
    bool busy() const { return printer_.busy(); }

  private:
    void launchLookup(Printer::Lookup lookup);
    void lookedUp(const Printer::Lookup& done);
    void endWait();
    template <typename Body> void reported(Body&& body) noexcept;

    FailureReport report_;

    std::shared_ptr<PrinterServices> services_;
    Printer printer_;
    std::optional<PageListing> listing_; // the page to print once the printer is found
    std::optional<OffThread<Printer::Lookup>> lookup_; // while the printer is looked up
};

} // namespace octavue
