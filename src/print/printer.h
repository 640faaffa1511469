#pragma once

#include "print_surface.h"
#include "print_system.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace octavue {

// The run's one printer. It reads the list of printers at the first job; until the system's
// default printer is found in that list it looks it up again at each job, then keeps it: a
// later change of default is not followed. One job at a time.
//
// Asking the system may wait on it: a caller that must not wait runs the lookup on another
// thread first (startLookup, Lookup::run, endLookup), and the job then begins at once.
class Printer {
  public:
    // What the printer knows of the system's printers, as a value that another thread completes.
    class Lookup {
      public:
        // Asks `system` what a job still needs: the list of printers if it was never read, the
        // default printer until it is found in that list, once found only whether the services
        // answer. A failure is kept for endLookup(). Runs on any thread and shares nothing.
        void run(PrintSystem& system) noexcept;

      private:
        friend class Printer;
        std::optional<std::vector<std::string>> printers_;
        std::optional<std::string> found_;
        std::exception_ptr failure_;
    };

    explicit Printer(PrintSystem& system) : system_(system) {}
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Begins looking for the printer of a new job. Throws AppError "Impression en cours" while
    // a lookup or a job is under way.
    Lookup startLookup();
    // Ends the lookup: keeps what it learnt, then throws AppError with the program's message
    // when it failed. A list that could not be read stays unread.
    void endLookup(Lookup done);
    // Ends a lookup that could not be started: the services failed with
    // errno `code`. Throws AppError.
    [[noreturn]] void abandonLookup(int code);

    // Begins a job on the printer found by a lookup; until one has been found, looks it up
    // first on this thread. Throws AppError with the program's message, and then begins
    // nothing.
    PrintSurface& beginJob(std::string_view documentName);
    // Ends the open job and hands it to the printing system; the job counts as under way until
    // it has been handed over.
    void endJob();
    // Drops the open job, if any.
    void abortJob();
    // A lookup or a job is under way.
    bool busy() const { return lookingUp_ || job_ != Job::None; }

  private:
    enum class Job { None, Open, HandingOver };

    PrintSystem& system_;
    Lookup known_;
    bool lookingUp_ = false;
    Job job_ = Job::None;
    // The open job, or the last one handed over; declared last so that the surface, which may
    // call back endJob's function until it goes, goes first.
    std::unique_ptr<PrintSurface> surface_;
};

} // namespace octavue
