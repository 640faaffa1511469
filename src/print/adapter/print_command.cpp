#include "print_command.h"

#include "page_print.h"
#include "print_text_device.h"
#include "printer_services.h"
#include "window_thread.h"

#include <QCursor>
#include <QGuiApplication>
#include <cerrno>
#include <system_error>

namespace octavue {

PrintCommand::PrintCommand(FailureReport report, QObject* parent)
    : QObject(parent), report_(std::move(report)),
      services_(std::make_shared<PrinterServices>(LookupBound)), printer_(*services_) {}

PrintCommand::~PrintCommand() {
    if (lookup_) endWait();
    handOversEnded(HandOverGrace);
}

bool PrintCommand::handOversEnded(std::chrono::milliseconds within) {
    return services_->handOvers().waitUntilNone(within);
}

void PrintCommand::start(const PageListing& listing) {
    // The page as it is now: a page move from here on does not reach the print-out.
    PageListing page = listing;
    Printer::Lookup lookup = printer_.startLookup();
    try {
        launchLookup(std::move(lookup));
    } catch (const std::system_error& error) {
        printer_.abandonLookup(error.code().value());
    } catch (const std::bad_alloc&) {
        printer_.abandonLookup(ENOMEM);
    }
    listing_ = std::move(page);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void PrintCommand::launchLookup(Printer::Lookup lookup) {
    // Its questions to the scheduler, together, wait LookupBound at most from now. It owns all
    // it uses and nothing waits for it, not even the end of the program.
    auto run = [lookup = std::move(lookup), services = services_->forOneLookup()]() mutable {
        lookup.run(*services);
        return std::move(lookup);
    };
    const auto answered = [this] {
        if (std::optional<Printer::Lookup> done = lookup_ ? lookup_->take() : std::nullopt)
            lookedUp(*done);
    };
    lookup_.emplace(std::move(run), noticeOnWindowThread(*this, answered), Printer::Lookup{},
                    &startThread);
    if (lookup_->started()) return;
    lookup_.reset();
    printer_.abandonLookup(EAGAIN);
}

void PrintCommand::lookedUp(const Printer::Lookup& done) {
    endWait();
    const PageListing page = std::move(*listing_);
    listing_.reset();
    reported([&] {
        printer_.endLookup(done);
        PrintTextDevice output(printer_);
        printPage(page, output);
    });
}

template <typename Body> void PrintCommand::reported(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        report_(std::current_exception());
    }
}

void PrintCommand::endWait() {
    lookup_.reset();
    QGuiApplication::restoreOverrideCursor();
}

} // namespace octavue
