// Loading the shipped font and drawing glyphs. Run from the build directory, where the build
// puts arabfont.txt (or from anywhere below it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_report.h"
#include "font/bitmap.h"
#include "font/font_loader.h"
#include "font/glyphs.h"
#include "font/painter.h"
#include "translit/codetext.h"

namespace {

std::filesystem::path FindFont() {
  for (std::filesystem::path dir = std::filesystem::current_path();; dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / sulam::FontFileName)) return dir / sulam::FontFileName;
    if (dir == dir.parent_path()) break;
  }
  const auto exe_dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return exe_dir.parent_path() / sulam::FontFileName;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Open, read and parse the file, and make the font of it (its rows and ink reach): what the
// program does once at start.
void BM_LoadArabFontFrom(benchmark::State& state) {
  const std::filesystem::path font = FindFont();
  for (auto _ : state) sulam::LoadArabFontFrom(font);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(font)));
}
BENCHMARK(BM_LoadArabFontFrom)->Unit(benchmark::kMicrosecond);

void BM_ParseArabFont(benchmark::State& state) {
  const std::string bytes = ReadAll(FindFont());
  sulam::GlyphFont font;
  for (auto _ : state) {
    sulam::ParseArabFont(bytes, "arabfont.txt", font);
    benchmark::DoNotOptimize(font);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseArabFont)->Unit(benchmark::kMicrosecond);

// Every letter glyph in a line across a window-sized canvas, with the marks given by the range;
// each glyph by a painter of its own, as a caller drawing one glyph would.
void BM_DrawLetterGlyphs(benchmark::State& state) {
  const sulam::Font font = sulam::LoadFont(FindFont());
  sulam::Bitmap canvas(800, 600);
  const auto marks = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    std::int32_t x = 790;
    std::int32_t y = 0;
    for (int glyph = 0; glyph < sulam::LetterGlyphCount; ++glyph) {
      sulam::GlyphPainter(canvas, font).Letter(x, y, static_cast<std::uint8_t>(glyph), marks);
      x -= font.Letters()[glyph].Width;
      if (x < 12) {
        x = 790;
        y += 30;
      }
    }
    benchmark::DoNotOptimize(canvas.Data());
  }
  state.SetItemsProcessed(state.iterations() * sulam::LetterGlyphCount);
}
BENCHMARK(BM_DrawLetterGlyphs)
    ->Arg(0)
    ->Arg(1)                                         // an upper vowel
    ->Arg(3 | sulam::DoubledBit)                     // doubled, vowel below
    ->Arg(2 | sulam::DoubledBit | sulam::TildeBit);  // three stacked marks

void BM_DrawSignGlyphs(benchmark::State& state) {
  const sulam::Font font = sulam::LoadFont(FindFont());
  sulam::Bitmap canvas(800, 600);
  for (auto _ : state) {
    std::int32_t x = 790;
    for (int glyph = 0; glyph < sulam::SignGlyphCount; ++glyph) {
      sulam::GlyphPainter(canvas, font).Sign(x, 0, glyph);
      x -= font.Signs()[glyph].Width;
    }
    benchmark::DoNotOptimize(canvas.Data());
  }
  state.SetItemsProcessed(state.iterations() * sulam::SignGlyphCount);
}
BENCHMARK(BM_DrawSignGlyphs);

// Yardstick: copying the font file's bytes once, the least reading it can cost.
void BM_Yardstick_CopyFontBytes(benchmark::State& state) {
  const std::string bytes = ReadAll(FindFont());
  std::string to(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(to.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Yardstick_CopyFontBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return sulam::bench::RunBenchmarks(argc, argv); }
