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

// `sulam render` of standard input holding one letter and a run of further marks: read in pieces
// of 64 KB and laid out as they come, as the command does. Each piece used to lay the whole word
// out again (the square of the run's length: 1.9 s at 8 MB); the reader now keeps
// MaxFurtherMarksOfALetter of them, so the time grows with the input as copying it does
// (BM_CopyYardstick, the same bytes).
std::string LetterWithFurtherMarks(std::int64_t bytes) {
  std::string latin = "b";
  while (static_cast<std::int64_t>(latin.size()) + 2 <= bytes) latin += "^a";
  return latin;
}

void BM_RenderLetterWithFurtherMarksInPieces(benchmark::State& state) {
  constexpr std::size_t PieceSize = 1 << 16;
  const std::string latin = LetterWithFurtherMarks(state.range(0));
  Bitmap picture(328, 174);
  for (auto _ : state) {
    ClearCanvas(picture);
    LineLayout layout(picture, picture.Width() - 1, 0);
    CodeText codes;
    LatinReaderCarry carry;
    std::string_view rest = latin;
    while (rest.size() > PieceSize) {
      rest.remove_prefix(AppendLatinPiece(rest.substr(0, PieceSize), codes, carry));
      const std::size_t laid = layout.LayWords(CodeView(codes).substr(0, carry.Settled(codes)));
      codes.erase(0, laid);
      carry.Dropped(laid);
    }
    AppendLatinEnd(rest, codes, carry);
    layout.LayLastWord(codes);
    benchmark::DoNotOptimize(picture.Data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RenderLetterWithFurtherMarksInPieces)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Arg(1 << 24)
    ->Unit(benchmark::kMillisecond);

void BM_CopyYardstick(benchmark::State& state) {
  const std::string latin = LetterWithFurtherMarks(state.range(0));
  std::string copy(latin.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), latin.data(), latin.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CopyYardstick)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Arg(1 << 24)
    ->Unit(benchmark::kMillisecond);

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
