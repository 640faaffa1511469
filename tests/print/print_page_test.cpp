#include "app_error.h"
#include "counting_bytes.h"
#include "page_listing.h"
#include "page_print.h"
#include "print_fakes.h"
#include "print_text_device.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace octavue {
namespace {

// A text output that keeps the lines written to it and can report an output error at a
// given check.
class RecordingDevice : public TextDevice {
  public:
    void open() override { events.push_back("open"); }
    void write(std::string_view utf8) override { current += utf8; }
    void endLine() override { lines.push_back(std::exchange(current, {})); }
    void close() override { events.push_back("close"); }
    void check() override {
        if (++checks == failingCheck) throw AppError("Erreur E/S 101");
    }

    std::vector<std::string> lines, events;
    std::string current;
    int checks = 0, failingCheck = 0;
};

// The listing the viewer shows for the page from `pageStart` of a file of `bytes`.
struct Listing {
    PageListing listing;

    Listing(const std::vector<std::uint8_t>& bytes, std::int32_t pageStart,
            DisplayOptions options = {}, const std::string& path = "/home/user/essai.bin") {
        const auto size = std::int32_t(bytes.size());
        if (pageStart == 0) {
            listing = firstPageListing(path, bytes, options);
        } else {
            PageState page;
            page.start = pageStart;
            page.PageBytes = std::min(PageSize, size - pageStart);
            listing = laterPageListing(path, bytes, page, options);
        }
    }
};

std::vector<std::string> printed(const Listing& listing) {
    RecordingDevice device;
    printPage(listing.listing, device);
    EXPECT_EQ(device.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(device.current, "");
    return device.lines;
}

TEST(PrintPage, EmptyFile) {
    const Listing listing({}, 0);
    EXPECT_EQ(printed(listing),
              (std::vector<std::string>{"essai.bin", "0 octets", "3:" + std::string(9, ' ')}));
}

// A name that is not UTF-8 prints as the viewer shows it: each undecodable byte as U+FFFD.
TEST(PrintPage, NameNotInUtf8PrintsReadably) {
    for (const std::int32_t pageStart : {0, 512}) {
        const Listing listing(testing::countingBytes(600), pageStart, {},
                              "/tmp/d\xE9j\xE0/caf\xE9.bin");
        EXPECT_EQ(printed(listing).front(), "caf\xEF\xBF\xBD.bin");
    }
}

TEST(PrintPage, FullPageNumbersDumpLinesFromThree) {
    const Listing listing(testing::countingBytes(512), 0);
    const auto lines = printed(listing);
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[1], "512 octets");
    EXPECT_EQ(lines[2].substr(0, 20), "3:   00-01-02-03-04-");
    EXPECT_EQ(lines[33].substr(0, 20), "34:   F0-F1-F2-F3-F4");
    EXPECT_EQ(lines[34], "35:" + std::string(9, ' '));
    for (const auto& line : lines) EXPECT_EQ(line.find("---------------"), std::string::npos);
}

TEST(PrintPage, ThirdPageOfA1300ByteFile) {
    const Listing listing(testing::countingBytes(1300), 1024);
    const auto lines = printed(listing);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[1], "Affichage des octets 1024 à 1300");
    for (std::size_t k = 2; k < lines.size(); ++k)
        EXPECT_EQ(lines[k].substr(0, lines[k].find(':')), std::to_string(k + 1));
    // Bytes 1296 to 1299 are 10 to 13 hexadecimal: control characters, shown as blanks.
    EXPECT_EQ(lines[19], "20:   10-11-12-13-      " + std::string(8, ' '));
}

TEST(PrintPage, CharacterTextsPrintInTheWesternCodePage) {
    const Listing listing({0x41, 0xE9, 0x80}, 0);
    EXPECT_EQ(printed(listing)[2], "3:   41-E9-80-      A é € ");
}

TEST(PrintPage, StopsAtTheFirstOutputError) {
    const Listing listing(testing::countingBytes(64), 0);
    RecordingDevice device;
    device.failingCheck = 2; // the check after the file's name
    try {
        printPage(listing.listing, device);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "Erreur E/S 101");
    }
    EXPECT_EQ(device.lines, (std::vector<std::string>{"essai.bin"}));
    EXPECT_EQ(device.events, (std::vector<std::string>{"open"}));
}

// With "tous", control bytes of a character text reach the printer and act on the layout:
// on the recording surface (ten characters a line) tab, line feed, form feed and carriage
// return each show. Bytes 09 0A 0C 0D 41 sit at the start of the page.
TEST(PrintPage, ControlCharactersWithAllCharactersShown) {
    const Listing listing({0x09, 0x0A, 0x0C, 0x0D, 0x41}, 0,
                          {CodeBase::Hexadecimal, CharFilter::ShowAll});
    testing::FakePrintSystem system;
    Printer printer(system);
    PrintTextDevice device(printer);
    printPage(listing.listing, device);

    // The line "3:   09-0A-0C-0D-41-      " then "\t \n \f \r A " is cut at 100 dots.
    EXPECT_EQ(system.record,
              (std::vector<std::string>{"begin:", "essai.bin@0,0", "5 octets@0,20",
                                        "3:   09-0A@0,40", "-0C-0D-41-@0,60", "      @0,80",
                                        " @80,80", // the blank after the tab stop
                                        " @0,100", // the blank after the line feed
                                        "page", "  A @0,0", "end"}));
}

} // namespace
} // namespace octavue
