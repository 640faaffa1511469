#pragma once

#include "print_surface.h"
#include "print_system.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace octavue {

// The run's one printer. It reads the list of printers at the first job; until the system's
// default printer is found in that list it looks it up again at each job, then keeps it: a
// later change of default is not followed. One job at a time.
class Printer {
  public:
    explicit Printer(PrintSystem& system) : system_(system) {}
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Begins a job on the default printer. Throws AppError with the program's message, and
    // then begins nothing.
    PrintSurface& beginJob(std::string_view documentName);
    // Ends the open job; it goes to the printer. The job counts as open until this returns.
    void endJob();
    // Drops the open job, if any.
    void abortJob();
    bool printing() const { return job_ != nullptr; }

  private:
    const std::string& defaultPrinter();

    PrintSystem& system_;
    std::optional<std::vector<std::string>> printers_;
    std::optional<std::string> found_;
    std::unique_ptr<PrintSurface> job_;
};

} // namespace octavue
