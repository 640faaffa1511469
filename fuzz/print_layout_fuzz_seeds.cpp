// Writes a few inputs for the printer layout's fuzz target into the folder given as argument:
// a printer's page and font with a printed page of every byte, the tests' small page, and
// metrics of zero, of one dot and far beyond any page.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Seed {
  public:
    // A metric at the widest scale, so that it keeps its value.
    Seed& metric(std::uint32_t value) {
        bytes_.push_back(3);
        for (int i = 0; i < 4; ++i) bytes_.push_back(std::uint8_t(value >> (8 * i)));
        return *this;
    }
    // Page width, page height, cell height, average width, every character's width.
    Seed& font(std::uint32_t width, std::uint32_t height, std::uint32_t cell, std::uint32_t average,
               std::uint32_t characters) {
        return metric(width).metric(height).metric(cell).metric(average).metric(characters);
    }
    // Characters of their own width, after the font: `count` of them, then each as (byte, width).
    Seed& widths(const std::vector<std::pair<char, std::uint32_t>>& widths) {
        bytes_.push_back(std::uint8_t(widths.size()));
        for (const auto& [c, width] : widths) {
            bytes_.push_back(std::uint8_t(c));
            metric(width);
        }
        return *this;
    }
    Seed& write(std::string text) {
        for (; !text.empty(); text.erase(0, 255)) {
            const std::string piece = text.substr(0, 255);
            bytes_.push_back(1);
            bytes_.push_back(std::uint8_t(piece.size()));
            bytes_.insert(bytes_.end(), piece.begin(), piece.end());
        }
        return *this;
    }
    Seed& endLine() {
        bytes_.push_back(0);
        return *this;
    }
    bool save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
        return bool(out);
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

// What printing the first 256 bytes of a page that holds every byte value, with every character
// shown, writes.
Seed& printedPage(Seed& seed) {
    static constexpr char digits[] = "0123456789ABCDEF";
    seed.write("essai.bin").endLine().write("Affichage des octets 0 à 512").endLine();
    for (int line = 0; line < 16; ++line) {
        std::string codes, characters;
        for (int i = 0; i < 16; ++i) {
            const int byte = line * 16 + i;
            codes += {digits[byte >> 4], digits[byte & 15], '-'};
            characters += byte > 0 ? std::string{char(byte), ' '} : std::string("  ");
        }
        seed.write(std::to_string(line + 3)).write(":   ").write(codes).write("      ");
        seed.write(characters).endLine();
    }
    return seed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: print_layout_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    Seed printer, tests, zero, dot, huge;
    printedPage(printer.font(4760, 6800, 100, 40, 40).widths({{'W', 70}, {'i', 15}, {'\xA9', 0}}));
    tests.font(100, 200, 18, 10, 10).widths({{'W', 150}});
    tests.write("0123456789abcdefghijklmno\tAWB\n\f\r\x01\x1b").endLine();
    tests.write(std::string(8, '\n') + "ABCDEFGHIJK\tx\t\ty");
    printedPage(zero.font(0, 0, 0, 0, 0).widths({}));
    printedPage(dot.font(1, 1, 1, 1, 1).widths({{' ', 0}}));
    printedPage(huge.font(INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX, INT_MAX / 4).widths({}));
    const bool saved = printer.save(folder + "/printer") && tests.save(folder + "/tests") &&
                       zero.save(folder + "/zero") && dot.save(folder + "/dot") &&
                       huge.save(folder + "/huge");
    return saved ? 0 : 1;
}
