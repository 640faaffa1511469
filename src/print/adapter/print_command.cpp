#include "print_command.h"

#include "page_print.h"
#include "print_text_device.h"
#include "printer_services.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPromise>
#include <cerrno>
#include <system_error>
#include <thread>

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
    QPromise<Printer::Lookup> promise;
    auto watcher = std::make_unique<QFutureWatcher<Printer::Lookup>>(this);
    connect(watcher.get(), &QFutureWatcherBase::finished, this, [this, watcher = watcher.get()] {
        watcher->deleteLater();
        if (watcher == lookup_) lookedUp(watcher->result());
    });
    watcher->setFuture(promise.future());
    // Its questions to the scheduler, together, wait LookupBound at most from now. It owns all
    // it uses and nothing waits for it, not even the end of the program.
    std::thread([promise = std::move(promise), lookup = std::move(lookup),
                 services = services_->forOneLookup()]() mutable {
        promise.start();
        lookup.run(*services);
        promise.addResult(std::move(lookup));
        promise.finish();
    }).detach();
    lookup_ = watcher.release();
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
    lookup_ = nullptr;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace octavue
