/*
 * Checks Printer against a fake print system: what it refuses and with which message, what it
 * reads once and keeps, and that it runs one job at a time. The tests set the fake up, drive
 * Printer through beginJob() and endJob(), and compare messages or the fake's counters and record.
 */
#include "app_error.h"
#include "print_fakes.h"
#include "printer.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace octavue {
namespace {

using testing::FakePrintSystem;

// The message of the error that beginning a job raises, or "" when it begins.
std::string beginError(Printer& printer) {
    try {
        // A job that begins stays open here, so a caller that wants another one must end it first.
        printer.beginJob("");
    } catch (const AppError& error) {
        return error.what();
    }
    return "";
}

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct RefusalCase {
    const char* name;
    std::function<void(FakePrintSystem&)> setUp;
    std::string message;
};

class PrinterRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PrinterRefusal, BeginsNothing) {
    FakePrintSystem system;
    GetParam().setUp(system);
    Printer printer(system);
    EXPECT_EQ(beginError(printer), GetParam().message);
    EXPECT_FALSE(printer.printing());
    EXPECT_TRUE(system.record.empty());
}

const std::string NoDefault = "Aucune imprimante par défaut sélectionnée";
const std::string Invalid = "Imprimante sélectionnée incorrecte";

// A default that is missing and one that is not in the list give the same message. Error number 0
// gives a text without a code; ECONNREFUSED, 111 on Linux, gives "Code : 111." and the system's
// text on a second line.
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
                    "Erreur Win32.  Code : " + std::to_string(ECONNREFUSED) + ".\n" +
                        std::strerror(ECONNREFUSED)},
        RefusalCase{"ServicesFailWithoutNumber",
                    [](FakePrintSystem& s) { s.failure = PrintSystemError{0}; },
                    "Une fonction de l'API Win32 a échoué"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Printer, ListIsReadOnceAndTheDefaultKeptOnceFound) {
    FakePrintSystem system;
    system.printers = {"bureau", "atelier"};
    system.defaultPrinter = "";
    Printer printer(system);
    EXPECT_EQ(beginError(printer), NoDefault);

    system.defaultPrinter = "atelier";
    printer.beginJob("");
    printer.endJob();
    system.defaultPrinter = "bureau"; // no longer followed
    printer.beginJob("");
    printer.endJob();

    // The refused attempt reads the list and looks for a default, the second looks again and finds
    // "atelier", the third reuses it: 1 read and 2 lookups for 3 attempts.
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
    // The default is set now, but the list kept from the first attempt lacks it, so it counts as
    // not listed.
    EXPECT_EQ(beginError(printer), NoDefault);
}

TEST(Printer, FailedListReadIsTriedAgain) {
    FakePrintSystem system;
    system.failure = PrintSystemError{ECONNREFUSED};
    Printer printer(system);
    EXPECT_NE(beginError(printer), "");
    system.failure.reset();
    EXPECT_EQ(beginError(printer), "");
    // The failed read counts too: a failure is not kept as an empty list.
    EXPECT_EQ(system.listReads, 2);
}

TEST(Printer, SecondJobWhileOneIsOpenOrSpooling) {
    FakePrintSystem system;
    Printer printer(system);
    std::string duringSpooling;
    // The fake runs this during endJob(), which shows that Printer stays busy until the job is
    // handed over.
    system.onEnd = [&] { duringSpooling = beginError(printer); };
    printer.beginJob("");
    EXPECT_EQ(beginError(printer), "Impression en cours");
    printer.endJob();
    EXPECT_EQ(duringSpooling, "Impression en cours");
    EXPECT_FALSE(printer.printing());
    EXPECT_EQ(system.record, (std::vector<std::string>{"begin:", "end"}));
}

} // namespace
} // namespace octavue
