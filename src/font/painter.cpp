#include "font/painter.h"

#include <algorithm>
#include <bit>

#include "font/glyphs.h"
#include "font/painter_geometry.h"
#include "translit/codetext.h"

namespace sulam {

Bitmap* TargetCanvas = nullptr;

namespace {

// Canvas positions are worked out in 64 bits: a glyph drawn near the ends of the 32-bit range
// must be clipped, not wrap around.
using Coord = std::int64_t;

// Sets the pixels (x, top + n) for every bit n of `bits`, keeping only those on the canvas.
// This is the only place that touches the canvas memory; it sets exactly the pixels a
// pixel-by-pixel PlotPixel loop would.
void PlotColumn(Coord x, Coord top, std::uint16_t bits) {
  Bitmap* canvas = TargetCanvas;
  if (canvas == nullptr || bits == 0 || x < 0 || x >= canvas->Width()) return;
  const Coord first = std::max<Coord>(0, -top);
  const Coord last = std::min<Coord>(GlyphRows, Coord{canvas->Height()} - top);  // excluded
  if (first >= last) return;
  const auto in_rows = static_cast<std::uint16_t>(((1u << last) - 1u) & ~((1u << first) - 1u));
  unsigned ink = bits & in_rows;
  const auto byte = static_cast<std::size_t>(x >> 3);
  const auto bit = static_cast<std::uint8_t>(1u << (x & 7));
  while (ink != 0) {
    const int n = std::countr_zero(ink);
    ink &= ink - 1;
    canvas->Row(static_cast<std::int32_t>(top + n))[byte] |= bit;
  }
}

// Column i of a glyph goes to canvas column x - i; a width beyond the record is never read.
template <std::size_t N>
void PlotGlyph(Coord x, Coord top, std::uint8_t width,
               const std::array<std::uint16_t, N>& columns, std::uint16_t rows = 0xFFFF) {
  const std::size_t count = std::min<std::size_t>(width, N);
  for (std::size_t i = 0; i < count; ++i) {
    PlotColumn(x - static_cast<Coord>(i), top, columns[i] & rows);
  }
}

// How far a mark drawn upwards lifts the next mark above it. Rises above 8 (never stored by the
// loader) count as 8: the upward way has only rows 0 to 7 to draw.
Coord StackRise(std::uint8_t glyph) {
  return glyph < MarkGlyphCount ? std::min(MarkGlyphs[glyph].Rise, MaxRise) : 0;
}

void DrawMark(Coord x, Coord y, std::uint8_t glyph) {
  if (glyph >= MarkGlyphCount) return;
  const TMarkGlyph& mark = MarkGlyphs[glyph];
  if (mark.Rise == 0) {
    // Hangs from row 8: row r lands on y + r - 8.
    PlotGlyph(x, y - 8, mark.Width, mark.Columns, LowerHalf);
  } else {
    // Stands on row 7 and grows upwards: rows 8 - Rise to 7, row r landing on y - 7 + r.
    const unsigned rise = std::min(mark.Rise, MaxRise);
    const auto rows = static_cast<std::uint16_t>(UpperHalf & ~((1u << (8 - rise)) - 1u));
    PlotGlyph(x, y - 7, mark.Width, mark.Columns, rows);
  }
}

}  // namespace

void PlotPixel(std::int32_t x, std::int32_t y) { PlotColumn(x, y, 1); }

void DrawLetterGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph, std::uint8_t marks) {
  if (glyph >= LetterGlyphCount) return;  // 255 is "no glyph"; nothing else lies past the set
  const TLetterGlyph& letter = LetterGlyphs[glyph];
  const Coord base = Coord{y} + LetterBaseOf(letter);
  PlotGlyph(x, base, letter.Width, letter.Columns);

  const Coord anchor = Coord{x} - letter.Width + letter.Anchor;
  auto mark_x = [&](std::uint8_t k) { return anchor + MarkGlyphs[k].Width / 2; };
  Coord upper = base + letter.Top - UpperMarkGap;

  if (marks & DoubledBit) {
    DrawMark(mark_x(ShaddaMarkGlyph), upper, ShaddaMarkGlyph);
    upper -= StackRise(ShaddaMarkGlyph);
  }
  const MarkOfCode vowel = MarkCodeGlyphs[marks & MarkCodeMask];
  if (vowel.place == MarkPlace::Below) {
    DrawMark(mark_x(vowel.glyph), base + LowerMarkOffset - letter.Bottom, vowel.glyph);
  } else if (vowel.place == MarkPlace::Above) {
    DrawMark(mark_x(vowel.glyph), upper, vowel.glyph);
    upper -= StackRise(vowel.glyph);
  }
  if (marks & TildeBit) DrawMark(mark_x(TildeMarkGlyph), upper, TildeMarkGlyph);
}

void DrawMarkGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph) { DrawMark(x, y, glyph); }

void DrawSignGlyph(std::int32_t x, std::int32_t y, int glyph) {
  if (glyph < 0 || glyph >= SignGlyphCount) return;
  const TSignGlyph& sign = SignGlyphs[glyph];
  PlotGlyph(x, Coord{y} + SignBase, sign.Width, sign.Columns);
}

}  // namespace sulam
