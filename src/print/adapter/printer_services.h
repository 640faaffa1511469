#pragma once

#include "hand_overs.h"
#include "print_system.h"

#include <chrono>
#include <memory>
#include <optional>

namespace octavue {

// The printing services of the system: CUPS. The questions go to the scheduler through libcups,
// which tells a scheduler that cannot be reached from one that has no printer, and wait on it
// no longer than `bound`; they may be asked on any thread. Surfaces are Qt's printers.
class PrinterServices : public PrintSystem {
  public:
    using Clock = std::chrono::steady_clock;

    explicit PrinterServices(std::chrono::milliseconds bound) : bound_(bound) {}

    // The same services for one lookup, made when it starts: all the questions it asks share
    // one deadline, `bound` from now, however many they are.
    std::shared_ptr<PrinterServices> forOneLookup() const;

    // Names as Qt gives them: the queue, and "/instance" for an instance of it.
    std::vector<std::string> printerNames() override;
    std::string defaultPrinterName() override;
    void checkAnswering() override;
    std::unique_ptr<PrintSurface> openSurface(const std::string& printer) override;

    // The jobs of its surfaces still being handed over.
    HandOvers& handOvers() { return *handOvers_; }

  private:
    Clock::time_point deadline() const { return lookupDeadline_.value_or(Clock::now() + bound_); }

    std::chrono::milliseconds bound_;
    std::optional<Clock::time_point> lookupDeadline_;
    std::shared_ptr<HandOvers> handOvers_ = std::make_shared<HandOvers>();
};

} // namespace octavue
