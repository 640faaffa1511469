// The code page tables, whole, against the system's own converter (glibc's iconv): code page
// 437 for every byte that stands for a character there, code page 1252 for every byte it
// defines. The screen glyphs of 437's control bytes (☺ ♥ … ⌂) are the character pane's own
// and lie outside what iconv knows.
#include "code_pages.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace octavue {
namespace {

// One of the system's converters from a code page.
class SystemConverter {
  public:
    SystemConverter(const char* codePage, const char* to) {
        converter_ = ::iconv_open(to, codePage);
        if (converter_ == iconv_t(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + codePage);
    }
    ~SystemConverter() { ::iconv_close(converter_); }
    SystemConverter(const SystemConverter&) = delete;
    SystemConverter& operator=(const SystemConverter&) = delete;

    // `bytes` converted, or nothing when the code page leaves one of them undefined.
    std::optional<std::string> operator()(const std::string& bytes) {
        ::iconv(converter_, nullptr, nullptr, nullptr, nullptr); // a fresh start
        std::string in = bytes, out(bytes.size() * 4 + 4, '\0');
        char* inAt = in.data();
        char* outAt = out.data();
        std::size_t inLeft = in.size(), outLeft = out.size();
        if (::iconv(converter_, &inAt, &inLeft, &outAt, &outLeft) == std::size_t(-1)) return {};
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    iconv_t converter_;
};

// The system's Unicode value for `byte` of `codePage`, or nothing when it leaves it undefined.
std::optional<char32_t> systemValue(SystemConverter& toUtf32, std::uint8_t byte) {
    const auto utf32 = toUtf32(std::string(1, char(byte)));
    if (!utf32) return {};
    if (utf32->size() != 4) throw std::runtime_error("not one character");
    char32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t((*utf32)[std::size_t(i)]);
    return value;
}

std::string hex(int byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

TEST(CodePages, Cp437MatchesTheSystemConverter) {
    SystemConverter toUtf32("CP437", "UTF-32LE");
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x7F) continue; // the pane's glyph ⌂ stands for a control byte
        const auto expected = systemValue(toUtf32, std::uint8_t(byte));
        ASSERT_TRUE(expected) << hex(byte);
        EXPECT_EQ(char32_t(cp437ToUnicode(std::uint8_t(byte))), *expected) << hex(byte);
    }
}

TEST(CodePages, Cp1252MatchesTheSystemConverterOnEveryByteItDefines) {
    SystemConverter toUtf32("CP1252", "UTF-32LE");
    std::string defined;
    std::vector<int> undefined;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const auto expected = systemValue(toUtf32, std::uint8_t(byte));
        if (!expected) {
            undefined.push_back(byte);
            continue;
        }
        defined += char(byte);
        EXPECT_EQ(char32_t(cp1252ToUnicode(std::uint8_t(byte))), *expected) << hex(byte);
    }
    EXPECT_EQ(undefined, (std::vector<int>{0x81, 0x8D, 0x8F, 0x90, 0x9D}));

    // The same bytes as one text, in UTF-8 as printing gets them.
    SystemConverter toUtf8("CP1252", "UTF-8");
    EXPECT_EQ(cp1252ToUtf8(defined), toUtf8(defined).value());
}

} // namespace
} // namespace octavue
