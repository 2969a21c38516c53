#include "font/painter.h"

#include <algorithm>
#include <bit>

#include "font/glyphs.h"
#include "translit/codetext.h"

namespace sulam {

Bitmap* TargetCanvas = nullptr;

namespace {

// Canvas positions are worked out in 64 bits: a glyph drawn near the ends of the 32-bit range
// must be clipped, not wrap around.
using Coord = std::int64_t;

inline constexpr Coord RaisedLetterBase = 10;
inline constexpr Coord LetterBase = 12;
inline constexpr Coord SignBase = 10;
// The upper marks stand 2 rows above the "T" row; the lower ones hang 2 rows below the "B" row.
inline constexpr Coord UpperMarkGap = 2;
inline constexpr Coord LowerMarkOffset = 18;

// Rows 0 to 7 of a mark glyph are its upper half, drawn upwards from row 7; rows 8 to 15 its
// lower half, drawn downwards from row 8.
inline constexpr std::uint16_t UpperHalf = 0x00FF;
inline constexpr std::uint16_t LowerHalf = 0xFF00;
inline constexpr std::uint8_t MaxRise = 8;

enum class MarkPlace : std::uint8_t { None, Above, Below };

struct MarkOfCode {
  std::uint8_t glyph;
  MarkPlace place;
};

// Mark code -> mark glyph. The glyph is the code minus 1; the kasra family (both low bits set)
// hangs below the letter.
constexpr MarkOfCode MarkCodeGlyphs[] = {
    //  glyph  place               code  Latin
    {NoGlyph, MarkPlace::None},  //  0   no vowel mark
    {0, MarkPlace::Above},       //  1   a
    {1, MarkPlace::Above},       //  2   u
    {2, MarkPlace::Below},       //  3   i
    {3, MarkPlace::Above},       //  4   *
    {4, MarkPlace::Above},       //  5   aN
    {5, MarkPlace::Above},       //  6   uN
    {6, MarkPlace::Below},       //  7   iN
    {7, MarkPlace::Above},       //  8   (sukun, the default)
    {8, MarkPlace::Above},       //  9   aA
    {9, MarkPlace::Above},       // 10   uU
    {10, MarkPlace::Below},      // 11   iI
    {11, MarkPlace::Above},      // 12   M
    {12, MarkPlace::Above},      // 13   aM
    {13, MarkPlace::Above},      // 14   uM
    {14, MarkPlace::Below},      // 15   iM
};
static_assert(std::size(MarkCodeGlyphs) == LastMarkCode + 1);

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

void DrawMarkRecord(Coord x, Coord y, const TMarkGlyph& mark) {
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

void DrawMark(Coord x, Coord y, std::uint8_t glyph) {
  if (glyph < MarkGlyphCount) DrawMarkRecord(x, y, MarkGlyphs[glyph]);
}

// How many rows a mark that hangs from row 8 takes below its reference row.
Coord HangingDepth(const TMarkGlyph& mark) {
  std::uint16_t ink = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(mark.Width, MarkGlyphColumns); ++i) ink |= mark.Columns[i];
  ink &= LowerHalf;
  return ink == 0 ? 0 : Coord{std::bit_width(ink)} - 8;
}

}  // namespace

void PlotPixel(std::int32_t x, std::int32_t y) { PlotColumn(x, y, 1); }

void DrawLetterGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph, std::uint8_t marks) {
  if (glyph >= LetterGlyphCount) return;  // 255 is "no glyph"; nothing else lies past the set
  const TLetterGlyph& letter = LetterGlyphs[glyph];
  const Coord base = Coord{y} + (letter.Raised ? RaisedLetterBase : LetterBase);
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

TMarkGlyph MarkFromLetterGlyph(const TLetterGlyph& letter) {
  TMarkGlyph mark;
  mark.Width = std::min<std::uint8_t>(letter.Width, MarkGlyphColumns);
  std::uint16_t ink = 0;
  for (std::size_t i = 0; i < mark.Width; ++i) {
    mark.Columns[i] = letter.Columns[i];
    ink |= letter.Columns[i];
  }
  const int top = ink == 0 ? GlyphRows : std::countr_zero(ink);
  mark.Rise = static_cast<std::uint8_t>(top < MaxRise ? MaxRise - top : 0);
  return mark;
}

void DrawFurtherMark(std::int32_t x, std::int32_t y, std::uint8_t letter_glyph, std::uint8_t marks,
                     const TMarkGlyph& mark, bool below, FurtherMarkStack& stack) {
  if (letter_glyph >= LetterGlyphCount) return;
  const TLetterGlyph& letter = LetterGlyphs[letter_glyph];
  const Coord base = Coord{y} + (letter.Raised ? RaisedLetterBase : LetterBase);
  const Coord mark_x = Coord{x} - letter.Width + letter.Anchor + mark.Width / 2;
  const MarkOfCode vowel = MarkCodeGlyphs[marks & MarkCodeMask];
  if (below) {
    Coord lower = base + LowerMarkOffset - letter.Bottom + stack.below;
    if (vowel.place == MarkPlace::Below) lower += HangingDepth(MarkGlyphs[vowel.glyph]) + 1;
    DrawMarkRecord(mark_x, lower, mark);
    stack.below += static_cast<std::int32_t>(HangingDepth(mark) + 1);
    return;
  }
  Coord upper = base + letter.Top - UpperMarkGap - stack.above;
  if (marks & DoubledBit) upper -= StackRise(ShaddaMarkGlyph);
  if (vowel.place == MarkPlace::Above) upper -= StackRise(vowel.glyph);
  if (marks & TildeBit) upper -= StackRise(TildeMarkGlyph);
  DrawMarkRecord(mark_x, upper, mark);
  stack.above += std::min(mark.Rise, MaxRise);
}

void DrawSignGlyph(std::int32_t x, std::int32_t y, int glyph) {
  if (glyph < 0 || glyph >= SignGlyphCount) return;
  const TSignGlyph& sign = SignGlyphs[glyph];
  PlotGlyph(x, Coord{y} + SignBase, sign.Width, sign.Columns);
}

}  // namespace sulam
