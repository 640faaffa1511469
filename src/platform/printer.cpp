#include "printer.h"

#include "app_error.h"
#include "print_messages.h"

#include <algorithm>

namespace octavue {
namespace {

// Empties `job` when it leaves scope, however the job's end went.
struct JobRelease {
    std::unique_ptr<PrintSurface>& job;
    ~JobRelease() { job.reset(); }
};

} // namespace

const std::string& Printer::defaultPrinter() {
    if (found_) return *found_;
    try {
        // A failed read leaves the list unread, so the next job tries again.
        if (!printers_) printers_ = system_.printerNames();
        std::string name = system_.defaultPrinterName();
        if (name.empty() || std::ranges::find(*printers_, name) == printers_->end())
            throw AppError(messages::NoDefaultPrinter);
        found_ = std::move(name);
    } catch (const PrintSystemError& error) {
        throw AppError(systemFailureMessage(error.code));
    }
    return *found_;
}

PrintSurface& Printer::beginJob(std::string_view documentName) {
    if (job_) throw AppError(messages::PrintingInProgress);
    std::unique_ptr<PrintSurface> job = system_.openSurface(defaultPrinter());
    if (!job || !job->beginJob(documentName)) throw AppError(messages::InvalidPrinter);
    job_ = std::move(job);
    return *job_;
}

void Printer::endJob() {
    if (!job_) return;
    JobRelease release{job_};
    job_->endJob();
}

void Printer::abortJob() {
    if (!job_) return;
    JobRelease release{job_};
    job_->abortJob();
}

} // namespace octavue
