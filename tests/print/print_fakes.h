#pragma once

#include "print_system.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace octavue::testing {

// A surface that records what a job did as short texts: "begin:<name>", "page", "end",
// "abort" and "<text>@x,y". Every character is 10 dots wide, except 'W' (150 dots, wider than
// the page); the cell height is 18, so lines are 20 dots apart.
class RecordingSurface : public PrintSurface {
  public:
    explicit RecordingSurface(std::vector<std::string>& record) : record_(record) {}

    bool beginJob(std::string_view name) override {
        if (!drawable) return false;
        record_.push_back("begin:" + std::string(name));
        return true;
    }
    void endJob(std::function<void()> handedOver) override {
        if (onEnd) onEnd();
        record_.push_back("end");
        if (handOverLater)
            *handOverLater = std::move(handedOver);
        else
            handedOver();
    }
    void abortJob() override { record_.push_back("abort"); }
    void newPage() override { record_.push_back("page"); }
    int pageWidth() const override { return 100; }
    int pageHeight() const override { return 200; }
    int cellHeight() const override { return 18; }
    int averageCharWidth() const override { return 10; }
    int textWidth(std::string_view utf8) const override {
        int width = 0;
        for (unsigned char c : utf8) {
            if ((c & 0xC0) == 0x80) continue; // inside a UTF-8 character
            width += c == 'W' ? 150 : 10;
        }
        return width;
    }
    void drawText(int x, int y, std::string_view utf8) override {
        record_.push_back(std::string(utf8) + "@" + std::to_string(x) + "," + std::to_string(y));
    }

    bool drawable = true;
    std::function<void()> onEnd; // runs while the job is being handed over
    // When set, the hand-over ends only once the test calls what it holds.
    std::function<void()>* handOverLater = nullptr;

  private:
    std::vector<std::string>& record_;
};

// Printing services with printers that tests set up; surfaces record into `record`.
class FakePrintSystem : public PrintSystem {
  public:
    std::vector<std::string> printerNames() override {
        ++listReads;
        if (failure) throw *failure;
        return printers;
    }
    std::string defaultPrinterName() override {
        ++defaultLookups;
        if (failure) throw *failure;
        return defaultPrinter;
    }
    void checkAnswering() override {
        ++answerChecks;
        if (failure) throw *failure;
    }
    std::unique_ptr<PrintSurface> openSurface(const std::string& printer) override {
        openedOn.push_back(printer);
        if (!openable) return nullptr;
        auto surface = std::make_unique<RecordingSurface>(record);
        surface->drawable = drawable;
        surface->onEnd = onEnd;
        surface->handOverLater = handOverLater;
        return surface;
    }

    std::vector<std::string> printers{"bureau"};
    std::string defaultPrinter = "bureau";
    std::optional<PrintSystemError> failure;
    bool openable = true, drawable = true;
    std::function<void()> onEnd;
    std::function<void()>* handOverLater = nullptr;

    int listReads = 0, defaultLookups = 0, answerChecks = 0;
    std::vector<std::string> openedOn;
    std::vector<std::string> record;
};

} // namespace octavue::testing
