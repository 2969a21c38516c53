// The same transliterated text, drawn into the same 1920 x 1080 1-bit bitmap, two ways:
//   Ours:          LatinToCodes, ClearCanvas, DrawCodeText with arabfont.txt (read, shape, lay out, draw);
//   HarfBuzzFreeType: the text as Unicode (converted once, outside the timing), each word shaped by
//                  HarfBuzz with Noto Naskh Arabic at 16 px, every shaped glyph rasterised by FreeType
//                  (1-bit, without hinting, which costs four times as much again) and copied into
//                  the bitmap;
//   HarfBuzzFreeTypeCached: the same with each glyph rasterised only once per run and its bitmap
//                  reused, as a real text stack's glyph cache does.
// Both sides wrap words into right-to-left lines 30 px apart at the same width and stop at the
// bottom of the bitmap, and the stack is given exactly the words that ours shows ("words"), so
// that both draw the same visible text. After the runs the ratios are printed.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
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
constexpr std::int32_t Baseline = 20;  // in the 30-pixel line: room for marks above and yeh tails below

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

// ---- Ours ----------------------------------------------------------------------------------------

Bitmap DrawOurs(CodeView codes) {
  Bitmap canvas(CanvasW, CanvasH);
  ClearCanvas(canvas);
  DrawCodeText(canvas, CanvasW - 1, 0, codes);
  return canvas;
}

bool SamePicture(const Bitmap& a, const Bitmap& b) {
  const std::size_t size = static_cast<std::size_t>(a.Stride()) * static_cast<std::size_t>(a.Height());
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

// ---- Ours, timed ---------------------------------------------------------------------------------

void BM_Ours(benchmark::State& state) {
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

// ---- HarfBuzz + FreeType -------------------------------------------------------------------------

struct FreeTypeDone {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct HarfBuzzDone {
  void operator()(hb_font_t* font) const { hb_font_destroy(font); }
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

struct Stack {
  std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeDone> library;
  std::unique_ptr<std::remove_pointer_t<FT_Face>, FreeTypeDone> face;
  std::unique_ptr<hb_font_t, HarfBuzzDone> font;
  std::unique_ptr<hb_buffer_t, HarfBuzzDone> buffer;
  hb_position_t space_advance = 0;  // 26.6

  static std::optional<Stack> Open() {
    Stack s;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return std::nullopt;
    s.library.reset(lib);
    FT_Face face = nullptr;
    if (FT_New_Face(lib, STACK_FONT, 0, &face) != 0) return std::nullopt;
    s.face.reset(face);
    if (FT_Set_Pixel_Sizes(face, 0, PixelSize) != 0) return std::nullopt;
    s.font.reset(hb_ft_font_create_referenced(face));
    s.buffer.reset(hb_buffer_create());
    hb_codepoint_t space = 0;
    hb_font_get_nominal_glyph(s.font.get(), ' ', &space);
    s.space_advance = hb_font_get_glyph_h_advance(s.font.get(), space);
    return s;
  }
};

// A glyph's 1-bit picture, as FreeType rendered it.
struct GlyphImage {
  std::int32_t left = 0, top = 0, width = 0, rows = 0, pitch = 0;
  std::vector<std::uint8_t> bits;
};

void CopyMono(Bitmap& canvas, std::int32_t x, std::int32_t y, const std::uint8_t* bits,
              std::int32_t width, std::int32_t rows, std::int32_t pitch) {
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::uint8_t* row = bits + r * pitch;
    for (std::int32_t c = 0; c < width; ++c) {
      if (row[c >> 3] & (0x80 >> (c & 7))) canvas.SetBlack(x + c, y + r);
    }
  }
}

const GlyphImage& RenderGlyph(Stack& s, hb_codepoint_t glyph, GlyphImage& out) {
  FT_Load_Glyph(s.face.get(), glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING);
  const FT_GlyphSlot slot = s.face->glyph;
  const FT_Bitmap& b = slot->bitmap;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = static_cast<std::int32_t>(b.width);
  out.rows = static_cast<std::int32_t>(b.rows);
  out.pitch = b.pitch;
  const std::size_t size = static_cast<std::size_t>(b.rows) * static_cast<std::size_t>(std::abs(b.pitch));
  out.bits.assign(b.buffer, b.buffer + size);
  return out;
}

std::vector<std::string> Words(const std::string& unicode) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= unicode.size()) {
    std::size_t end = unicode.find(' ', start);
    if (end == std::string::npos) end = unicode.size();
    words.push_back(unicode.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Lays the words out right to left as DrawCodeText does, shaping each one, and draws every glyph.
// The cache, when given, holds each glyph's picture after its first use.
struct StackDrawn {
  std::int32_t lines = 1;
  std::size_t words = 0;
};

StackDrawn DrawWithStack(Stack& s, Bitmap& canvas, const std::vector<std::string>& words,
                         std::map<hb_codepoint_t, GlyphImage>* cache) {
  hb_buffer_t* buffer = s.buffer.get();
  GlyphImage scratch;
  std::int64_t pen = static_cast<std::int64_t>(CanvasW) * 64;  // right edge, 26.6
  std::int32_t line_top = 0;
  StackDrawn drawn;
  for (const std::string& word : words) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, word.data(), static_cast<int>(word.size()), 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
    hb_buffer_set_language(buffer, hb_language_from_string("ar", 2));
    hb_shape(s.font.get(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    std::int64_t width = 0;
    for (unsigned i = 0; i < count; ++i) width += pos[i].x_advance;
    if (pen - width < 0 && pen != static_cast<std::int64_t>(CanvasW) * 64) {
      pen = static_cast<std::int64_t>(CanvasW) * 64;
      line_top += LinePitch;
      if (line_top + LinePitch > CanvasH) break;
      ++drawn.lines;
    }
    std::int64_t x = pen - width;  // glyphs come in visual order, left to right
    for (unsigned i = 0; i < count; ++i) {
      const GlyphImage* g = nullptr;
      if (cache) {
        auto [it, fresh] = cache->try_emplace(info[i].codepoint);
        if (fresh) RenderGlyph(s, info[i].codepoint, it->second);
        g = &it->second;
      } else {
        g = &RenderGlyph(s, info[i].codepoint, scratch);
      }
      const auto gx = static_cast<std::int32_t>((x + pos[i].x_offset) >> 6) + g->left;
      const std::int32_t gy = line_top + Baseline - (pos[i].y_offset >> 6) - g->top;
      CopyMono(canvas, gx, gy, g->bits.data(), g->width, g->rows, g->pitch);
      x += pos[i].x_advance;
    }
    pen -= width + s.space_advance;
    ++drawn.words;
  }
  return drawn;
}

void RunStack(benchmark::State& state, bool cached) {
  std::optional<Stack> stack = Stack::Open();
  if (!stack) {
    state.SkipWithError("cannot open " STACK_FONT);
    return;
  }
  const std::string latin = SampleLatin(static_cast<std::size_t>(state.range(0)));
  const CodeText codes = LatinToCodes(latin);
  std::vector<std::string> words = Words(CodesToUnicode(codes));
  words.resize(std::min(words.size(), WordsShownByOurs(codes)));
  Bitmap canvas(CanvasW, CanvasH);
  std::map<hb_codepoint_t, GlyphImage> cache;
  StackDrawn drawn;
  for (auto _ : state) {
    canvas.FillWhite();
    drawn = DrawWithStack(*stack, canvas, words, cached ? &cache : nullptr);
    benchmark::DoNotOptimize(canvas.Data());
  }
  state.counters["lines"] = drawn.lines;
  state.counters["words"] = static_cast<double>(drawn.words);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_HarfBuzzFreeType(benchmark::State& state) { RunStack(state, false); }
void BM_HarfBuzzFreeTypeCached(benchmark::State& state) { RunStack(state, true); }

BENCHMARK(BM_Ours)->Arg(1 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HarfBuzzFreeType)->Arg(1 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HarfBuzzFreeTypeCached)->Arg(1 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);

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
  Bitmap canvas(CanvasW, CanvasH);
  DrawWithStack(*stack, canvas, Words(CodesToUnicode(codes)), nullptr);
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
    for (const char* size : {"1024", "102400"}) {
      const auto ours = times_.find(std::string("BM_Ours/") + size);
      if (ours == times_.end()) continue;
      for (const char* stack : {"BM_HarfBuzzFreeType/", "BM_HarfBuzzFreeTypeCached/"}) {
        const auto other = times_.find(std::string(stack) + size);
        if (other == times_.end()) continue;
        std::printf("%-30s %7s bytes: ours %.1fx faster\n", stack, size, other->second / ours->second);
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  sulam::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
