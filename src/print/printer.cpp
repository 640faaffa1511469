/*
 * Finds the printer and takes one job at a time through it. startLookup() hands out a copy of what
 * is known, run() completes the copy without touching the Printer, and endLookup() stores it back.
 * beginJob() goes through all three itself while no printer is known.
 */
#include "printer.h"

#include "app_error.h"
#include "print_messages.h"

#include <algorithm>

namespace octavue {

void Printer::Lookup::run(PrintSystem& system) noexcept {
    try {
        failure_ = nullptr;
        // A failed read leaves the list unread, so the next job tries again.
        if (!printers_) printers_ = system.printerNames();
        if (found_) {
            system.checkAnswering();
            return;
        }
        std::string name = system.defaultPrinterName();
        if (name.empty() || std::ranges::find(*printers_, name) == printers_->end())
            throw AppError(messages::NoDefaultPrinter);
        found_ = std::move(name);
    } catch (const PrintSystemError& error) {
        failure_ = std::make_exception_ptr(AppError(systemFailureMessage(error.code)));
    } catch (...) {
        failure_ = std::current_exception();
    }
}

Printer::Lookup Printer::startLookup() {
    if (busy()) throw AppError(messages::PrintingInProgress);
    lookingUp_ = true;
    return known_;
}

void Printer::endLookup(Lookup done) {
    lookingUp_ = false;
    // Stored before the rethrow, so that a list read ahead of a failed default query is kept.
    known_.printers_ = std::move(done.printers_);
    known_.found_ = std::move(done.found_);
    if (done.failure_) std::rethrow_exception(done.failure_);
}

void Printer::abandonLookup(int code) {
    lookingUp_ = false;
    throw AppError(systemFailureMessage(code));
}

PrintSurface& Printer::beginJob(std::string_view documentName) {
    if (!known_.found_) {
        Lookup lookup = startLookup();
        lookup.run(system_);
        endLookup(std::move(lookup));
    }
    // With a printer already known, startLookup() was not called, so a job under way is refused
    // here.
    if (busy()) throw AppError(messages::PrintingInProgress);
    surface_.reset(); // the last job, long handed over
    std::unique_ptr<PrintSurface> surface = system_.openSurface(*known_.found_);
    // surface_ and job_ are set only past this throw, so a refused printer leaves nothing to
    // abort.
    if (!surface || !surface->beginJob(documentName)) throw AppError(messages::InvalidPrinter);
    surface_ = std::move(surface);
    job_ = Job::Open;
    return *surface_;
}

void Printer::endJob() {
    if (job_ != Job::Open) return;
    // Set before the call, so that a callback made at once is not overwritten.
    job_ = Job::HandingOver;
    try {
        // Leaves surface_ alone, as the surface may be running this callback; the next beginJob()
        // frees it.
        surface_->endJob([this] { job_ = Job::None; });
    } catch (...) {
        job_ = Job::None;
        surface_.reset();
        throw;
    }
}

void Printer::abortJob() {
    if (job_ != Job::Open) return;
    job_ = Job::None;
    surface_->abortJob();
    surface_.reset();
}

} // namespace octavue
