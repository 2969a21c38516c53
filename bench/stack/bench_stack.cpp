// The same transliterated text, drawn into the same 1920 x 1080 1-bit bitmap, two ways:
//   Ours:  arabfont.txt through ClearCanvas and DrawCodeText (shape, lay out, draw);
//   Stack: the text as Unicode Arabic, shaped by HarfBuzz with its own OpenType functions in Noto
//          Naskh Arabic at 16 px, one hb_shape per line, and drawn from a glyph cache indexed by
//          glyph id that FreeType fills (1-bit, unhinted) on a glyph's first use and that is kept
//          from frame to frame; each glyph is ORed into the bitmap a row at a time, with the same
//          row primitive ours uses.
// Like for like, twice: "FromCodes" times ours from letter codes already read against the stack
// from Unicode already converted; "FromLatin" times both from the Latin text (ours reads it, the
// stack reads it and converts the letter codes to Unicode). The stack's lines are broken once,
// before the timing, from its own word widths by our wrapping rule and kept: every frame only
// shapes and draws them, which is less work than ours does (ours wraps every frame). Both stop at
// the bottom of the bitmap, and the stack is given exactly the words that ours shows ("words").
// "EveryGlyphRasterised" is the stack without its cache. After the runs the ratios are printed.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../bench_report.h"
#include "font/bitmap.h"
#include "font/font_loader.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

constexpr std::int32_t CanvasW = 1920;
constexpr std::int32_t CanvasH = 1080;
constexpr int PixelSize = 16;
constexpr std::int32_t Baseline =
    20;  // in the 30-pixel line: room for marks above and yeh tails below

// Fully vocalised sentences with every kind of letter, mark, lam-alif, digit and sign.
std::string SampleLatin(std::size_t bytes) {
  static const char* const sentences[] = {
      "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi",
      "[@l]hamdu lillaAHi rabbi [@l]l'aAlamiina ^N",
      "qul Huwa [@l]llaAHu @`ahaduN ^M",
      "laA @`ilaAHa @`illaA [@l]llaAHu ,",
      "kataba [@l]ttilmiidzu dar_saHu fii [@l]lmadrasaTi [@l]lkabiiraTi .",
      "fii sanaTi 1445 , 12,5 ; sh_dhth zhgh ?",
      "w`ujuuhuN Y`as`aluuna `@ibraAHiimu [@l]lqur`aAnu ^R",
  };
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += sentences[i % std::size(sentences)];
    text += ' ';
  }
  text.resize(bytes);
  return text;
}

// ---- Ours
// ----------------------------------------------------------------------------------------

Bitmap DrawOurs(CodeView codes) {
  Bitmap canvas(CanvasW, CanvasH);
  ClearCanvas(canvas);
  DrawCodeText(canvas, CanvasW - 1, 0, codes);
  return canvas;
}

bool SamePicture(const Bitmap& a, const Bitmap& b) {
  const std::size_t size =
      static_cast<std::size_t>(a.Stride()) * static_cast<std::size_t>(a.Height());
  return std::equal(a.Data(), a.Data() + size, b.Data());
}

// Where each word after the first starts: just after a space pair.
std::vector<std::size_t> WordEnds(CodeView codes) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < PairCount(codes); ++i) {
    if (codes.substr(2 * i, 2) == SpacePair) ends.push_back(2 * i);
  }
  ends.push_back(codes.size());
  return ends;
}

// How many words our layout shows: the fewest first words that draw the whole text's picture.
// The other stack is given exactly these words, so that both draw the same visible text.
std::size_t WordsShownByOurs(CodeView codes) {
  const std::vector<std::size_t> ends = WordEnds(codes);
  const Bitmap whole = DrawOurs(codes);
  std::size_t low = 1, high = ends.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (SamePicture(DrawOurs(codes.substr(0, ends[mid - 1])), whole)) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

// ---- Ours, timed
// ---------------------------------------------------------------------------------

// From letter codes already read: the stack, too, is given its Unicode text already converted.
void BM_OursFromCodes(benchmark::State& state) {
  const CodeText codes = LatinToCodes(SampleLatin(static_cast<std::size_t>(state.range(0))));
  Bitmap canvas(CanvasW, CanvasH);
  for (auto _ : state) {
    ClearCanvas(canvas);
    DrawCodeText(canvas, CanvasW - 1, 0, codes);
    benchmark::DoNotOptimize(canvas.Data());
  }
  state.counters["words"] = static_cast<double>(WordsShownByOurs(codes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_OursFromLatin(benchmark::State& state) {
  const std::string latin = SampleLatin(static_cast<std::size_t>(state.range(0)));
  Bitmap canvas(CanvasW, CanvasH);
  for (auto _ : state) {
    const CodeText codes = LatinToCodes(latin);
    ClearCanvas(canvas);
    DrawCodeText(canvas, CanvasW - 1, 0, codes);
    benchmark::DoNotOptimize(canvas.Data());
  }
  state.counters["words"] = static_cast<double>(WordsShownByOurs(LatinToCodes(latin)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// ---- HarfBuzz + FreeType
// -------------------------------------------------------------------------

struct Done {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
  void operator()(FT_Face face) const { FT_Done_Face(face); }
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
  void operator()(hb_font_t* font) const { hb_font_destroy(font); }
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
template <typename T>
using Owned = std::unique_ptr<std::remove_pointer_t<T>, Done>;

// A glyph's 1-bit picture in the bitmap's bit order: bit k of a row is the pixel k columns right
// of the glyph's left edge. Glyphs wider than 64 pixels keep 64; Noto Naskh at 16 px has none.
struct CachedGlyph {
  bool ready = false;
  std::int16_t left = 0, top = 0;  // from the pen position and the baseline, as FreeType gives them
  std::uint32_t first_row = 0;     // into GlyphCache::rows
  std::uint16_t rows = 0;
};

// Flat, by glyph id; filled on a glyph's first use and kept from frame to frame.
struct GlyphCache {
  std::vector<CachedGlyph> glyphs;
  std::vector<std::uint64_t> rows;
};

struct Stack {
  Owned<FT_Library> library;
  Owned<FT_Face> ft_face;  // only for rasterising
  Owned<hb_blob_t> blob;
  Owned<hb_face_t> face;
  Owned<hb_font_t> font;
  Owned<hb_buffer_t> buffer;
  hb_segment_properties_t properties{};  // right to left, Arabic, the language looked up once
  hb_position_t space_advance = 0;       // 26.6

  static std::optional<Stack> Open() {
    Stack s;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return std::nullopt;
    s.library.reset(lib);
    FT_Face ft_face = nullptr;
    if (FT_New_Face(lib, STACK_FONT, 0, &ft_face) != 0) return std::nullopt;
    s.ft_face.reset(ft_face);
    if (FT_Set_Pixel_Sizes(ft_face, 0, PixelSize) != 0) return std::nullopt;
    s.blob.reset(hb_blob_create_from_file(STACK_FONT));
    s.face.reset(hb_face_create(s.blob.get(), 0));
    s.font.reset(hb_font_create(s.face.get()));
    hb_ot_font_set_funcs(s.font.get());
    hb_font_set_scale(s.font.get(), PixelSize * 64, PixelSize * 64);  // positions in 26.6 pixels
    s.buffer.reset(hb_buffer_create());
    s.properties.direction = HB_DIRECTION_RTL;
    s.properties.script = HB_SCRIPT_ARABIC;
    s.properties.language = hb_language_from_string("ar", 2);
    hb_codepoint_t space = 0;
    hb_font_get_nominal_glyph(s.font.get(), ' ', &space);
    s.space_advance = hb_font_get_glyph_h_advance(s.font.get(), space);
    return s;
  }

  GlyphCache NewCache() const {
    GlyphCache cache;
    cache.glyphs.resize(hb_face_get_glyph_count(face.get()));
    return cache;
  }

  // Shapes text[offset, offset + length), with the rest of the text as context.
  void Shape(std::string_view text, std::size_t offset, std::size_t length) {
    hb_buffer_t* b = buffer.get();
    hb_buffer_clear_contents(b);
    hb_buffer_set_segment_properties(b, &properties);
    hb_buffer_add_utf8(b, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(offset),
                       static_cast<int>(length));
    hb_shape(font.get(), b, nullptr, 0);
  }
};

// Renders the glyph into `glyph` and its rows onto the end of `rows`.
void Rasterise(Stack& s, hb_codepoint_t id, CachedGlyph& glyph, std::vector<std::uint64_t>& rows) {
  FT_Load_Glyph(s.ft_face.get(), id, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING);
  const FT_GlyphSlot slot = s.ft_face->glyph;
  const FT_Bitmap& b = slot->bitmap;
  glyph.left = static_cast<std::int16_t>(slot->bitmap_left);
  glyph.top = static_cast<std::int16_t>(slot->bitmap_top);
  glyph.first_row = static_cast<std::uint32_t>(rows.size());
  glyph.rows = static_cast<std::uint16_t>(b.rows);
  const unsigned width = std::min(b.width, 64u);
  for (unsigned r = 0; r < b.rows; ++r) {
    const std::uint8_t* line = b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch;
    std::uint64_t bits = 0;
    for (unsigned c = 0; c < width; ++c) {
      if (line[c >> 3] & (0x80 >> (c & 7))) bits |= std::uint64_t{1} << c;
    }
    rows.push_back(bits);
  }
  glyph.ready = true;
}

// One line of text to shape: where it lies in the Unicode text.
struct Line {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// Breaks the words into lines as DrawCodeText does (a word that would run past the left edge
// starts a new line 30 px lower), measuring each word with the stack's own shaping, and keeps the
// lines that fit on the bitmap.
std::vector<Line> BreakLines(Stack& s, std::string_view unicode, std::size_t shown_words) {
  std::vector<Line> lines;
  const std::int64_t right = static_cast<std::int64_t>(CanvasW) * 64;
  std::int64_t pen = right;
  std::int32_t line_top = 0;
  std::size_t start = 0;
  for (std::size_t word = 0; word < shown_words && start <= unicode.size(); ++word) {
    std::size_t end = unicode.find(' ', start);
    if (end == std::string_view::npos) end = unicode.size();
    s.Shape(unicode, start, end - start);
    unsigned count = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(s.buffer.get(), &count);
    std::int64_t width = 0;
    for (unsigned i = 0; i < count; ++i) width += pos[i].x_advance;
    if (lines.empty() || (pen - width < 0 && pen != right)) {
      if (!lines.empty()) {
        line_top += LinePitch;
        if (line_top + LinePitch > CanvasH) break;
      }
      pen = right;
      lines.push_back({start, 0});
    }
    lines.back().length = end - lines.back().offset;
    pen -= width + s.space_advance;
    start = end + 1;
  }
  return lines;
}

// Shapes each line once and draws it from the right edge, each glyph from the cache (or, without
// one, freshly rasterised into `scratch`).
void DrawWithStack(Stack& s, Bitmap& canvas, std::string_view unicode,
                   const std::vector<Line>& lines, GlyphCache* cache, GlyphCache& scratch) {
  std::int32_t line_top = 0;
  for (const Line& line : lines) {
    s.Shape(unicode, line.offset, line.length);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(s.buffer.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(s.buffer.get(), &count);
    std::int64_t width = 0;
    for (unsigned i = 0; i < count; ++i) width += pos[i].x_advance;
    std::int64_t x = static_cast<std::int64_t>(CanvasW) * 64 - width;  // glyphs come left to right
    for (unsigned i = 0; i < count; ++i) {
      const hb_codepoint_t id = info[i].codepoint;
      const CachedGlyph* g = nullptr;
      const std::uint64_t* rows = nullptr;
      if (cache != nullptr && id < cache->glyphs.size()) {
        CachedGlyph& cached = cache->glyphs[id];
        if (!cached.ready) [[unlikely]]
          Rasterise(s, id, cached, cache->rows);
        g = &cached;
        rows = cache->rows.data() + cached.first_row;
      } else {
        scratch.rows.clear();
        scratch.glyphs.resize(1);
        Rasterise(s, id, scratch.glyphs[0], scratch.rows);
        g = &scratch.glyphs[0];
        rows = scratch.rows.data();
      }
      const std::int64_t gx = ((x + pos[i].x_offset) >> 6) + g->left;
      const std::int64_t gy = line_top + Baseline - (pos[i].y_offset >> 6) - g->top;
      for (unsigned r = 0; r < g->rows; ++r) canvas.OrRow(gx, gy + r, rows[r]);
      x += pos[i].x_advance;
    }
    line_top += LinePitch;
  }
}

// What both sides are given, made once per benchmark.
struct StackInput {
  std::string latin;
  std::string unicode;
  std::vector<Line> lines;
  std::size_t words = 0;
};

StackInput PrepareStackInput(Stack& s, std::size_t bytes) {
  StackInput in;
  in.latin = SampleLatin(bytes);
  const CodeText codes = LatinToCodes(in.latin);
  in.unicode = CodesToUnicode(codes);
  in.words = WordsShownByOurs(codes);
  in.lines = BreakLines(s, in.unicode, in.words);
  return in;
}

enum class StackRun { FromCodes, FromLatin, EveryGlyphRasterised };

void RunStack(benchmark::State& state, StackRun run) {
  std::optional<Stack> stack = Stack::Open();
  if (!stack) {
    state.SkipWithError("cannot open " STACK_FONT);
    return;
  }
  const StackInput in = PrepareStackInput(*stack, static_cast<std::size_t>(state.range(0)));
  Bitmap canvas(CanvasW, CanvasH);
  GlyphCache cache = stack->NewCache();
  GlyphCache scratch;
  for (auto _ : state) {
    canvas.FillWhite();
    if (run == StackRun::FromLatin) {
      const std::string unicode = CodesToUnicode(LatinToCodes(in.latin));
      DrawWithStack(*stack, canvas, unicode, in.lines, &cache, scratch);
    } else {
      DrawWithStack(*stack, canvas, in.unicode, in.lines,
                    run == StackRun::EveryGlyphRasterised ? nullptr : &cache, scratch);
    }
    benchmark::DoNotOptimize(canvas.Data());
  }
  state.counters["lines"] = static_cast<double>(in.lines.size());
  state.counters["words"] = static_cast<double>(in.words);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_StackFromCodes(benchmark::State& state) { RunStack(state, StackRun::FromCodes); }
void BM_StackFromLatin(benchmark::State& state) { RunStack(state, StackRun::FromLatin); }
void BM_StackEveryGlyphRasterised(benchmark::State& state) {
  RunStack(state, StackRun::EveryGlyphRasterised);
}

BENCHMARK(BM_OursFromCodes)->Arg(1 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StackFromCodes)->Arg(1 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursFromLatin)->Arg(1 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StackFromLatin)->Arg(1 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StackEveryGlyphRasterised)
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Unit(benchmark::kMicrosecond);

// A plain PBM picture, to look at what both sides drew.
void WritePbm(const Bitmap& canvas, const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P4\n%d %d\n", canvas.Width(), canvas.Height());
  std::vector<std::uint8_t> row(static_cast<std::size_t>(canvas.Width() + 7) / 8);
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      if (canvas.IsBlack(x, y)) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

// --dump=PREFIX: PREFIX-ours.pbm and PREFIX-stack.pbm of the 1 KB text, before the runs.
void DumpPictures(const std::string& prefix) {
  const CodeText codes = LatinToCodes(SampleLatin(1 << 10));
  WritePbm(DrawOurs(codes), prefix + "-ours.pbm");
  std::optional<Stack> stack = Stack::Open();
  if (!stack) return;
  const StackInput in = PrepareStackInput(*stack, 1 << 10);
  Bitmap canvas(CanvasW, CanvasH);
  GlyphCache cache = stack->NewCache();
  GlyphCache scratch;
  DrawWithStack(*stack, canvas, in.unicode, in.lines, &cache, scratch);
  WritePbm(canvas, prefix + "-stack.pbm");
}

// Prints, after the usual table, how many times faster ours is than each stack run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; without, its one run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !times_.contains(run.run_name.str()))) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    struct Pair {
      const char* ours;
      const char* stack;
    };
    for (const char* size : {"1024", "102400"}) {
      for (const Pair p : {Pair{"BM_OursFromCodes/", "BM_StackFromCodes/"},
                           Pair{"BM_OursFromLatin/", "BM_StackFromLatin/"},
                           Pair{"BM_OursFromCodes/", "BM_StackEveryGlyphRasterised/"}}) {
        const auto ours = times_.find(std::string(p.ours) + size);
        const auto other = times_.find(std::string(p.stack) + size);
        if (ours == times_.end() || other == times_.end()) continue;
        std::printf("%-30s %7s bytes: ours %.1fx faster\n", p.stack, size,
                    other->second / ours->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace sulam

int main(int argc, char** argv) {
  sulam::LoadArabFontFrom(ARABFONT);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--dump=")) {
      sulam::DumpPictures(std::string(arg.substr(7)));
      std::copy(argv + i + 1, argv + argc, argv + i);
      --argc;
      --i;
    }
  }
  sulam::RatioReporter reporter;  // the console's table, then the ratios
  return sulam::bench::RunBenchmarks(argc, argv, &reporter);
}
