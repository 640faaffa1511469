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
      services_(std::make_shared<PrinterServices>(LookupBound)), printer_(*services_) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, &PrintCommand::gaveUp);
}

PrintCommand::~PrintCommand() {
    if (lookup_) endWait();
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
    deadline_.start(LookupBound);
}

void PrintCommand::launchLookup(Printer::Lookup lookup) {
    QPromise<Printer::Lookup> promise;
    auto watcher = std::make_unique<QFutureWatcher<Printer::Lookup>>(this);
    connect(watcher.get(), &QFutureWatcherBase::finished, this, [this, watcher = watcher.get()] {
        watcher->deleteLater();
        if (watcher == lookup_) lookedUp(watcher->result());
    });
    watcher->setFuture(promise.future());
    // A frozen scheduler may hold this thread long after the deadline: it owns all it uses and
    // nothing waits for it, not even the end of the program.
    std::thread([promise = std::move(promise), lookup = std::move(lookup),
                 services = services_]() mutable {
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

// The scheduler kept silent: its late answer, if any, is dropped.
void PrintCommand::gaveUp() {
    if (!lookup_) return;
    lookup_->deleteLater();
    endWait();
    listing_.reset();
    reported([this] { printer_.abandonLookup(ETIMEDOUT); });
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
    deadline_.stop();
    QGuiApplication::restoreOverrideCursor();
}

} // namespace octavue
