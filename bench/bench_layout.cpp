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
#include "layout/document_layout.h"
#include "layout/line_layout.h"
#include "layout/word_layout.h"
#include "sample_text.h"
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

// A document as a long file would be: realistic transliteration in lines of about 80 characters.
std::string DocumentText(std::size_t bytes) {
  std::string text = bench::RealisticText(bytes);
  for (std::size_t at = 80; at < text.size(); at += 81) {
    const std::size_t space = text.rfind(' ', at);
    at = space == std::string::npos || space + 80 <= at ? at : space;
    text[at] = '\n';
  }
  return text;
}

const Document& TenMegabyteDocument() {
  static const Document document(DocumentText(10 << 20));
  return document;
}

// What a keystroke costs the core in a document of 10 MB: the line typed in read and measured
// again, the tally and the picture's height brought up to date, the edited line's row found for
// scrolling. Alternates two versions of a line in the middle.
void BM_DocumentTypeInALine_10MB(benchmark::State& state) {
  Document document = TenMegabyteDocument();
  const std::int32_t width = static_cast<std::int32_t>(state.range(0));
  const std::size_t line = document.LineCount() / 2;
  const std::string before(document.Latin(line));
  const std::string after = before + "b";
  benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), width));
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    document.ReplaceLines(line, 1, typed ? after : before);
    benchmark::DoNotOptimize(document.Tally());
    benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), width));
    benchmark::DoNotOptimize(document.LineTop(line, DefaultFont(), width));
  }
  state.counters["lines"] = static_cast<double>(document.LineCount());
}
BENCHMARK(BM_DocumentTypeInALine_10MB)->Arg(800)->Arg(1920)->Unit(benchmark::kMicrosecond);

// Enter and Backspace at a line's middle: a line split in two and joined again, which moves the
// lines after it and the tops of the picture lines after it.
void BM_DocumentSplitAndJoinALine_10MB(benchmark::State& state) {
  Document document = TenMegabyteDocument();
  const std::size_t line = document.LineCount() / 2;
  const std::string whole(document.Latin(line));
  const std::string split =
      whole.substr(0, whole.size() / 2) + "\n" + whole.substr(whole.size() / 2);
  benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), 1920));
  for (auto _ : state) {
    document.ReplaceLines(line, 1, split);
    benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), 1920));
    document.ReplaceLines(line, 2, whole);
    benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), 1920));
  }
  state.SetItemsProcessed(2 * static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DocumentSplitAndJoinALine_10MB)->Unit(benchmark::kMicrosecond);

// Opening a file: 10 MB read into lines of codes, their tallies and heights.
void BM_DocumentOpen_10MB(benchmark::State& state) {
  const std::string text = DocumentText(10 << 20);
  for (auto _ : state) {
    const Document document(text);
    benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), 1920));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DocumentOpen_10MB)->Unit(benchmark::kMillisecond);

// A view of the window's size redrawn at scroll positions spread over the document: cleared, and
// the lines that reach it laid out and drawn.
void DrawViews(benchmark::State& state, const Document& document, std::int32_t width,
               std::int32_t height) {
  Bitmap canvas(width, height);
  const std::int64_t picture = document.PictureHeight(DefaultFont(), width);
  std::int64_t row = 0;
  for (auto _ : state) {
    row = (row + 7919 * 31) % std::max<std::int64_t>(picture - height, 1);
    ClearCanvas(canvas);
    DrawDocument(canvas, DefaultFont(), document, row);
    benchmark::DoNotOptimize(canvas.Data());
  }
}

void BM_DocumentDrawView_10MB(benchmark::State& state) {
  DrawViews(state, TenMegabyteDocument(), static_cast<std::int32_t>(state.range(0)),
            static_cast<std::int32_t>(state.range(1)));
}
BENCHMARK(BM_DocumentDrawView_10MB)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// A single line of 1 MB: a keystroke in its middle, and a view of its middle.
std::string OneMegabyteLine() {
  std::string line = bench::RealisticText(1 << 20);
  for (char& c : line) c = c == '\n' ? ' ' : c;
  return line;
}

void BM_DocumentTypeInA1MBLine(benchmark::State& state) {
  const std::string before = OneMegabyteLine();
  const std::string after =
      before.substr(0, before.size() / 2) + "b" + before.substr(before.size() / 2);
  Document document(before);
  benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), 1920));
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    document.ReplaceLines(0, 1, typed ? after : before);
    benchmark::DoNotOptimize(document.PictureHeight(DefaultFont(), 1920));
  }
}
BENCHMARK(BM_DocumentTypeInA1MBLine)->Unit(benchmark::kMillisecond);

void BM_DocumentDrawView_1MBLine_1920x1080(benchmark::State& state) {
  DrawViews(state, Document(OneMegabyteLine()), 1920, 1080);
}
BENCHMARK(BM_DocumentDrawView_1MBLine_1920x1080)->Unit(benchmark::kMicrosecond);

// Yardstick for the views: copying the bits of the view once, as showing it costs at least.
void BM_Yardstick_CopyView(benchmark::State& state) {
  const Bitmap from(static_cast<std::int32_t>(state.range(0)),
                    static_cast<std::int32_t>(state.range(1)));
  std::vector<std::uint8_t> to(static_cast<std::size_t>(from.Stride()) * from.Height());
  for (auto _ : state) {
    std::memcpy(to.data(), from.Data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Yardstick_CopyView)->Args({800, 600})->Args({1920, 1080});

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
