// Decoding a 4000 × 3000 BMP at 24 and at 8 bits, file read included, against Qt's own BMP
// reader (QImageReader) on the same files. The files are written into /tmp at start.
#include "bmp_file.h"
#include "bmp_writer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#ifdef OCTAVUE_BENCH_QT
#include <QImage>
#include <QImageReader>
#endif

namespace {

// Times octavue::readBmpFile on two generated pictures and, where OCTAVUE_BENCH_QT is defined,
// QImageReader on the same ones. The first benchmark to ask for a picture has it generated and
// written to disk; later ones get the stored path, so both readers work on identical bytes. Shared
// loops open and decode the file anew in each iteration.
constexpr std::int32_t Width = 4000, Height = 3000;

std::string writeFile(const std::string& name, std::uint16_t bits) {
    // BMP rows are padded to a multiple of 4 bytes. Here 4000 pixels give 12000 bytes at 24 bits
    // and 4000 at 8, so neither picture has padding.
    const std::size_t rowBytes = (std::size_t(Width) * bits / 8 + 3) / 4 * 4;
    std::vector<std::uint8_t> rows(rowBytes * Height);
    // The row number times 13 shifts the pattern, so that neighbouring rows differ; the cast keeps
    // the sum modulo 256.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i * 7 + i / rowBytes * 13);
    octavue::testing::BmpWriter writer;
    writer.size(Width, Height).bits(bits).pixels(std::move(rows));
    if (bits == 8) {
        std::vector<std::uint32_t> palette;
        for (std::uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010203);
        writer.palette(palette);
    }
    const std::vector<std::uint8_t> bytes = writer.bytes();
    const std::string path = "/tmp/octavue-bench-" + name + ".bmp";
    // The temporary stream closes at the end of this statement, so the file is flushed before its
    // path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

const std::string& file24() {
    // Static, as the library may call a benchmark function several times while it settles the
    // iteration count; the file is written once.
    static const std::string path = writeFile("24", 24);
    return path;
}
const std::string& file8() {
    static const std::string path = writeFile("8", 8);
    return path;
}

void decode(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const octavue::Bitmap bitmap = octavue::readBmpFile(path);
        // Keeps the compiler from dropping a decode whose result is otherwise unused.
        benchmark::DoNotOptimize(bitmap.pixels.data());
    }
}
void BM_Octavue24(benchmark::State& state) {
    decode(state, file24());
}
void BM_Octavue8(benchmark::State& state) {
    decode(state, file8());
}
BENCHMARK(BM_Octavue24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Octavue8)->Unit(benchmark::kMillisecond);

#ifdef OCTAVUE_BENCH_QT
void qtRead(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        QImageReader reader(QString::fromStdString(path), "bmp");
        const QImage image = reader.read();
        // A failed read yields a null image quickly; reported as an error, it cannot pass for a
        // fast time.
        if (image.isNull()) state.SkipWithError("Qt could not read the file");
        benchmark::DoNotOptimize(image.constBits());
    }
}
void BM_Qt24(benchmark::State& state) {
    qtRead(state, file24());
}
void BM_Qt8(benchmark::State& state) {
    qtRead(state, file8());
}
// Qt keeps an 8-bit picture indexed; this one also converts it to 32-bit pixels as ours are.
void BM_Qt8ToRgb32(benchmark::State& state) {
    for (auto _ : state) {
        QImageReader reader(QString::fromStdString(file8()), "bmp");
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Qt24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qt8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qt8ToRgb32)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
