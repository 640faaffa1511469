/*
 * Drives a Printer against FakePrintSystem and compares the error text, the busy state, the fake's
 * call counters and its record of the surface. The two helpers turn the two routes to a printer
 * into strings: beginError goes straight to beginJob, while lookupError goes through startLookup,
 * run and endLookup. An empty string means success, and after a successful beginError the job
 * stays open, so the printer remains busy. Tests change the fake's fields between calls, and the
 * counters then show which answers the Printer kept and which it asked for again.
 */
#include "app_error.h"
#include "print_fakes.h"
#include "printer.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace octavue {
namespace {

using testing::FakePrintSystem;

// The message of the error that beginning a job raises, or "" when it begins.
std::string beginError(Printer& printer) {
    try {
        printer.beginJob("");
    } catch (const AppError& error) {
        return error.what();
    }
    return "";
}

// The message of the error that a lookup run as the window does, on a thread of its own,
// raises at its end, or "" when it finds the printer.
std::string lookupError(Printer& printer, FakePrintSystem& system) {
    try {
        Printer::Lookup lookup = printer.startLookup();
        // The join must come before endLookup, which takes the lookup by move while the thread
        // holds a reference to it. A failing service does not throw out of run, which would end
        // the process from this thread; the error surfaces in endLookup. A busy printer is refused
        // earlier, by startLookup, so no thread starts.
        std::thread([&] { lookup.run(system); }).join();
        printer.endLookup(std::move(lookup));
    } catch (const AppError& error) {
        return error.what();
    }
    return "";
}

// The text after the line break comes from strerror, so expectations follow the platform's own
// wording instead of a fixed string.
std::string systemFailure(int code) {
    return "Erreur Win32.  Code : " + std::to_string(code) + ".\n" + std::strerror(code);
}

// One way for beginJob to be refused. The name becomes part of the test's name, so it must be
// unique and hold only letters and digits.
struct RefusalCase {
    const char* name;
    std::function<void(FakePrintSystem&)> setUp;
    std::string message;
};

class PrinterRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PrinterRefusal, BeginsNothing) {
    FakePrintSystem system;
    // The fake is altered before the Printer exists, so even a Printer that read the services on
    // construction would meet the failure.
    GetParam().setUp(system);
    Printer printer(system);
    EXPECT_EQ(beginError(printer), GetParam().message);
    EXPECT_FALSE(printer.busy());
    // A surface that cannot be drawn on returns false before recording, so not even "begin:" may
    // appear here.
    EXPECT_TRUE(system.record.empty());
}

// These texts have no final period, although the message box seen by the viewer tests shows one.
const std::string NoDefault = "Aucune imprimante par défaut sélectionnée";
const std::string Invalid = "Imprimante sélectionnée incorrecte";

// A default printer that is missing from the list counts as no default at all. A null surface and
// a surface whose beginJob returns false give the same message. Error number 0 selects the text
// without a code.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterRefusal,
    ::testing::Values(
        RefusalCase{"NoPrinterInstalled",
                    [](FakePrintSystem& s) { s.printers.clear(), s.defaultPrinter.clear(); },
                    NoDefault},
        RefusalCase{"NoDefaultSet", [](FakePrintSystem& s) { s.defaultPrinter.clear(); },
                    NoDefault},
        RefusalCase{"DefaultNotListed", [](FakePrintSystem& s) { s.defaultPrinter = "atelier"; },
                    NoDefault},
        RefusalCase{"SurfaceCannotBeMade", [](FakePrintSystem& s) { s.openable = false; }, Invalid},
        RefusalCase{"SurfaceCannotBeDrawnOn", [](FakePrintSystem& s) { s.drawable = false; },
                    Invalid},
        RefusalCase{"ServicesFailWithErrno",
                    [](FakePrintSystem& s) { s.failure = PrintSystemError{ECONNREFUSED}; },
                    systemFailure(ECONNREFUSED)},
        RefusalCase{"ServicesFailWithoutNumber",
                    [](FakePrintSystem& s) { s.failure = PrintSystemError{0}; },
                    "Une fonction de l'API Win32 a échoué"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Printer, ListIsReadOnceAndTheDefaultKeptOnceFound) {
    FakePrintSystem system;
    system.printers = {"bureau", "atelier"};
    system.defaultPrinter = "";
    Printer printer(system);
    // This attempt reads the list and looks up the default once, then stops before opening a
    // surface. The empty answer is not kept, so the next job asks for the default again, which
    // makes two lookups in all.
    EXPECT_EQ(beginError(printer), NoDefault);

    system.defaultPrinter = "atelier";
    printer.beginJob("");
    printer.endJob();
    system.defaultPrinter = "bureau"; // no longer followed
    printer.beginJob("");
    printer.endJob();

    EXPECT_EQ(system.listReads, 1);
    EXPECT_EQ(system.defaultLookups, 2);
    EXPECT_EQ(system.openedOn, (std::vector<std::string>{"atelier", "atelier"}));
    EXPECT_EQ(system.record, (std::vector<std::string>{"begin:", "end", "begin:", "end"}));
}

TEST(Printer, PrinterInstalledAfterTheFirstJobIsNeverFound) {
    FakePrintSystem system;
    system.defaultPrinter = "";
    Printer printer(system);
    EXPECT_EQ(beginError(printer), NoDefault);
    system.printers.push_back("nouvelle");
    system.defaultPrinter = "nouvelle";
    // The default is now "nouvelle", but the list kept from the first attempt holds only "bureau",
    // so the name is not accepted.
    EXPECT_EQ(beginError(printer), NoDefault);
}

TEST(Printer, FailedListReadIsTriedAgain) {
    FakePrintSystem system;
    system.failure = PrintSystemError{ECONNREFUSED};
    Printer printer(system);
    EXPECT_NE(beginError(printer), "");
    system.failure.reset();
    EXPECT_EQ(beginError(printer), "");
    // The fake counts a read before it throws: one failed read plus one successful read make 2.
    EXPECT_EQ(system.listReads, 2);
}

TEST(Printer, SecondJobWhileOneIsOpenOrHandedOver) {
    FakePrintSystem system;
    std::function<void()> handOver;
    system.handOverLater = &handOver;
    Printer printer(system);
    std::string duringHandOver;
    // Must be set before beginJob, because openSurface copies onEnd into the surface. It runs
    // inside endJob, before "end" is recorded, and shows that the printer is still busy at that
    // point.
    system.onEnd = [&] { duringHandOver = beginError(printer); };
    printer.beginJob("");
    EXPECT_EQ(beginError(printer), "Impression en cours");
    printer.endJob();
    EXPECT_EQ(duringHandOver, "Impression en cours");
    EXPECT_TRUE(printer.busy());
    EXPECT_EQ(lookupError(printer, system), "Impression en cours");
    // Calling the stored function is what ends the hand-over; the return of endJob alone leaves
    // the printer busy.
    handOver();
    EXPECT_FALSE(printer.busy());
    EXPECT_EQ(beginError(printer), "");
    EXPECT_EQ(system.record, (std::vector<std::string>{"begin:", "end", "begin:"}));
}

TEST(Printer, SecondJobWhileTheLookupIsPending) {
    FakePrintSystem system;
    Printer printer(system);
    Printer::Lookup lookup = printer.startLookup();
    EXPECT_TRUE(printer.busy());
    EXPECT_EQ(lookupError(printer, system), "Impression en cours");
    EXPECT_EQ(beginError(printer), "Impression en cours");
    lookup.run(system);
    printer.endLookup(std::move(lookup));
    EXPECT_EQ(beginError(printer), "");
    // The refused lookup and the refused job read nothing, and the last job reuses what the
    // finished lookup learned.
    EXPECT_EQ(system.listReads, 1);
}

// A lookup works on its own copy: what it learns counts only once it ends.
TEST(Printer, LookupTeachesThePrinterOnlyWhenItEnds) {
    FakePrintSystem system;
    Printer printer(system);
    Printer::Lookup lookup = printer.startLookup();
    std::thread([&] { lookup.run(system); }).join();
    // A lookup finds the printer's name without opening a surface on it; that waits for beginJob.
    EXPECT_EQ(system.openedOn, std::vector<std::string>{});
    printer.endLookup(std::move(lookup));
    printer.beginJob("");
    EXPECT_EQ(system.openedOn, std::vector<std::string>{"bureau"});
    EXPECT_EQ(system.listReads, 1);
    EXPECT_EQ(system.defaultLookups, 1);
}

// A scheduler that cannot be reached is a failure of the services, not an empty list: once it
// answers, the next job finds its default printer.
TEST(Printer, ServicesThatComeBackAreAskedAgain) {
    FakePrintSystem system;
    system.failure = PrintSystemError{ECONNREFUSED};
    Printer printer(system);
    EXPECT_EQ(lookupError(printer, system), systemFailure(ECONNREFUSED));
    EXPECT_FALSE(printer.busy());
    system.failure.reset();
    EXPECT_EQ(lookupError(printer, system), "");
    EXPECT_EQ(beginError(printer), "");
    EXPECT_EQ(system.listReads, 2);
    EXPECT_EQ(system.openedOn, std::vector<std::string>{"bureau"});
}

// A list that was read is kept: later failures of the services do not unread it.
TEST(Printer, ListReadBeforeAFailureIsKept) {
    FakePrintSystem system;
    Printer printer(system);
    system.defaultPrinter = "";
    EXPECT_EQ(lookupError(printer, system), NoDefault);
    system.failure = PrintSystemError{ETIMEDOUT};
    // The list is already held, so this failure comes from a later call to the services and leaves
    // listReads at 1.
    EXPECT_EQ(lookupError(printer, system), systemFailure(ETIMEDOUT));
    system.failure.reset();
    system.defaultPrinter = "bureau";
    EXPECT_EQ(lookupError(printer, system), "");
    EXPECT_EQ(system.listReads, 1);
}

TEST(Printer, LookupWithoutAnAnswerFailsWithTheSystemsNumberAndIsTriedAgain) {
    FakePrintSystem system;
    Printer printer(system);
    Printer::Lookup late = printer.startLookup();
    try {
        // Abandoning raises the error itself and also frees the printer, so a new lookup can start
        // while the old one is still unfinished.
        printer.abandonLookup(ETIMEDOUT);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.what(), systemFailure(ETIMEDOUT));
    }
    EXPECT_FALSE(printer.busy());
    late.run(system); // the answer that came too late is dropped
    EXPECT_EQ(lookupError(printer, system), "");
    // The late run read the list once, but its result was not handed to endLookup, so the new
    // lookup had to read it again.
    EXPECT_EQ(system.listReads, 2);
}

// Once found, the printer is kept; each later lookup only makes sure the services answer, so
// that opening the job does not wait on them.
TEST(Printer, FoundPrinterIsKeptAndTheServicesCheckedAtEachLookup) {
    FakePrintSystem system;
    Printer printer(system);
    EXPECT_EQ(lookupError(printer, system), "");
    system.defaultPrinter = "atelier";
    system.failure = PrintSystemError{ETIMEDOUT};
    EXPECT_EQ(lookupError(printer, system), systemFailure(ETIMEDOUT));
    system.failure.reset();
    EXPECT_EQ(lookupError(printer, system), "");
    EXPECT_EQ(beginError(printer), "");
    EXPECT_EQ(system.listReads, 1);
    EXPECT_EQ(system.defaultLookups, 1);
    // The first lookup reads the list and the default without a separate check. The second
    // (failing) and third lookups check once each, and beginJob adds none.
    EXPECT_EQ(system.answerChecks, 2);
    EXPECT_EQ(system.openedOn, std::vector<std::string>{"bureau"});
}

} // namespace
} // namespace octavue
