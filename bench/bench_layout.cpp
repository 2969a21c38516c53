// A redraw as the window does it on every keystroke: clear, read the Latin text, lay it out and
// draw it, tally it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_report.h"
#include "font/bitmap.h"
#include "font/font.h"
#include "font/font_loader.h"
#include "font/glyphs.h"
#include "layout/line_layout.h"
#include "layout/word_layout.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"

namespace {

using namespace sulam;

constexpr std::string_view InitialText = "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi";

// The initial text over and over, as a long document would look: many words, all marked.
std::string LongText(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) {
    text += InitialText;
    text += ' ';
  }
  text.resize(bytes);
  return text;
}

void Redraw(Bitmap& canvas, std::string_view latin) {
  ClearCanvas(canvas);
  const CodeText codes = LatinToCodes(latin);
  DrawCodeText(canvas, canvas.Width() - 1, 0, codes);
  std::string tally = AbjadTally(codes);
  benchmark::DoNotOptimize(tally);
  benchmark::DoNotOptimize(canvas.Data());
}

void BM_RedrawInitialText_328x174(benchmark::State& state) {
  Bitmap canvas(328, 174);
  for (auto _ : state) Redraw(canvas, InitialText);
}
BENCHMARK(BM_RedrawInitialText_328x174);

void BM_Redraw100KB_1920x1080(benchmark::State& state) {
  Bitmap canvas(1920, 1080);
  const std::string text = LongText(100 * 1024);
  for (auto _ : state) Redraw(canvas, text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_Redraw100KB_1920x1080)->Unit(benchmark::kMicrosecond);

// One letter carrying a run of further marks, as pasted text can: the time grows with the run's
// length, not with its square.
void BM_DrawLetterWithFurtherMarks(benchmark::State& state) {
  Bitmap canvas(328, 174);
  std::string latin = "ba";
  for (std::int64_t k = 0; k < state.range(0); ++k) latin += "^a";
  const CodeText codes = LatinToCodes(latin);
  for (auto _ : state) {
    ClearCanvas(canvas);
    DrawCodeText(canvas, canvas.Width() - 1, 0, codes);
    benchmark::DoNotOptimize(canvas.Data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DrawLetterWithFurtherMarks)->Arg(1 << 10)->Arg(1 << 14)->Unit(benchmark::kMicrosecond);

// The parts of the 100 KB redraw on their own.
void BM_ClearAndDraw100KB_1920x1080(benchmark::State& state) {
  Bitmap canvas(1920, 1080);
  const CodeText codes = LatinToCodes(LongText(100 * 1024));
  for (auto _ : state) {
    ClearCanvas(canvas);
    DrawCodeText(canvas, canvas.Width() - 1, 0, codes);
    benchmark::DoNotOptimize(canvas.Data());
  }
}
BENCHMARK(BM_ClearAndDraw100KB_1920x1080)->Unit(benchmark::kMicrosecond);

void BM_Read100KB(benchmark::State& state) {
  const std::string text = LongText(100 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(LatinToCodes(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_Read100KB)->Unit(benchmark::kMicrosecond);

void BM_Tally100KB(benchmark::State& state) {
  const CodeText codes = LatinToCodes(LongText(100 * 1024));
  for (auto _ : state) benchmark::DoNotOptimize(AbjadTally(codes));
}
BENCHMARK(BM_Tally100KB)->Unit(benchmark::kMicrosecond);

// One word of 100 KB with no space: measured whole, drawn only as far as the canvas reaches.
void BM_Redraw100KBOneWord_1920x1080(benchmark::State& state) {
  Bitmap canvas(1920, 1080);
  std::string text(100 * 1024, '#');
  text.replace(0, 2, "bi");
  for (auto _ : state) Redraw(canvas, text);
}
BENCHMARK(BM_Redraw100KBOneWord_1920x1080)->Unit(benchmark::kMicrosecond);

// The whole text drawn with every line on the canvas: what culling saves.
void BM_ClearAndDraw100KB_AllLinesVisible(benchmark::State& state) {
  const CodeText codes = LatinToCodes(LongText(100 * 1024));
  Bitmap canvas(1920, 30 * 1100);
  for (auto _ : state) {
    ClearCanvas(canvas);
    DrawCodeText(canvas, canvas.Width() - 1, 0, codes);
    benchmark::DoNotOptimize(canvas.Data());
  }
}
BENCHMARK(BM_ClearAndDraw100KB_AllLinesVisible)->Unit(benchmark::kMicrosecond);

// Making a font of glyph sets: its rows in the canvas's bit order, and its ink reach (the culling
// bound), measured by drawing every glyph with every stack of marks. Done once when a font loads.
void BM_MakeFont(benchmark::State& state) {
  const GlyphFont glyphs = DefaultFont().Glyphs();
  for (auto _ : state) benchmark::DoNotOptimize(Font(glyphs));
}
BENCHMARK(BM_MakeFont)->Unit(benchmark::kMicrosecond);

// Yardstick: copying the bits of a 1920 x 1080 canvas once, the least a redraw of it can cost.
void BM_Yardstick_CopyCanvas_1920x1080(benchmark::State& state) {
  const Bitmap from(1920, 1080);
  std::vector<std::uint8_t> to(static_cast<std::size_t>(from.Stride()) * from.Height());
  for (auto _ : state) {
    std::memcpy(to.data(), from.Data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * to.size()));
}
BENCHMARK(BM_Yardstick_CopyCanvas_1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  try {
    LoadArabFont();
  } catch (const FontError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return EXIT_FAILURE;
  }
  return bench::RunBenchmarks(argc, argv);
}
