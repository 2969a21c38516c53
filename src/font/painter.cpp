#include "font/painter.h"

#include <algorithm>
#include <array>
#include <bit>

#include "font/glyphs.h"
#include "font/painter_geometry.h"
#include "font/prepared_glyphs.h"
#include "translit/codetext.h"

namespace sulam {

namespace {

// Canvas positions are worked out in 64 bits: a glyph drawn near the ends of the 32-bit range
// must be clipped, not wrap around.
using Coord = std::int64_t;

using Coord = std::int64_t;

// Column i of a glyph goes to canvas column x - i; a width beyond the record is never read.
template <std::size_t N>
RowPicture RowsOf(std::uint8_t width, const std::array<std::uint16_t, N>& columns,
                  std::uint16_t drawn = 0xFFFF) {
  RowPicture picture;
  const std::size_t count = std::min<std::size_t>(width, N);
  picture.width = static_cast<std::uint8_t>(count);
  std::array<std::uint32_t, GlyphRows> rows{};
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned ink = columns[i] & drawn;
    for (int j = 0; j < GlyphRows; ++j) {
      if (ink >> j & 1u) rows[j] |= 1u << (count - 1 - i);
    }
  }
  int first = 0;
  while (first < GlyphRows && rows[first] == 0) ++first;
  int last = GlyphRows;
  while (last > first && rows[last - 1] == 0) --last;
  picture.first = static_cast<std::uint8_t>(first);
  picture.count = static_cast<std::uint8_t>(last - first);
  std::copy(rows.begin() + first, rows.begin() + last, picture.rows.begin());
  return picture;
}

// A mark's rows, drawn upwards or downwards by its Rise. Rises above 8 (never stored by the
// loader) count as 8, for the drawing and the lift alike: the upward way has only rows 0 to 7.
PreparedMark PrepareMark(const TMarkGlyph& mark) {
  PreparedMark prepared;
  prepared.centre = mark.Width / 2;
  if (mark.Rise == 0) {
    // Hangs from row 8: row r lands on y + r - 8.
    prepared.rows = RowsOf(mark.Width, mark.Columns, LowerHalf);
    prepared.top = -8;
    prepared.depth = prepared.rows.count == 0 ? 0 : prepared.rows.first + prepared.rows.count - 8;
  } else {
    // Stands on row 7 and grows upwards: rows 8 - Rise to 7, row r landing on y - 7 + r.
    const unsigned rise = std::min(mark.Rise, MaxRise);
    const auto rows = static_cast<std::uint16_t>(UpperHalf & ~((1u << (8 - rise)) - 1u));
    prepared.rows = RowsOf(mark.Width, mark.Columns, rows);
    prepared.top = -7;
    // A blank row between stacked marks: a shadda right on its vowel, or a vowel right under the
    // superscript alef, reads as one blob.
    prepared.lift = rise + StackedMarkGap;
  }
  return prepared;
}

PreparedLetter PrepareLetter(const TLetterGlyph& letter) {
  PreparedLetter prepared;
  prepared.body = RowsOf(letter.Width, letter.Columns);
  prepared.base = LetterBaseOf(letter);
  prepared.anchor = Coord{letter.Anchor} - letter.Width;
  prepared.upper = prepared.base + letter.Top - UpperMarkGap;
  prepared.lower = prepared.base + LowerMarkOffset - letter.Bottom;
  return prepared;
}

// Rows are ORed in from the glyph's leftmost column: column 0 sits at x, so the left edge is
// x - (width - 1).
void OrPicture(Bitmap& canvas, Coord x, Coord top, const RowPicture& picture) {
  if (picture.count == 0) return;
  canvas.OrBlock(x - picture.width + 1, top + picture.first, picture.rows.data(), picture.count,
                 picture.width);
}

}  // namespace

PreparedGlyphs PrepareGlyphs(const GlyphFont& glyphs) {
  PreparedGlyphs prepared;
  for (int i = 0; i < LetterGlyphCount; ++i) {
    prepared.letters[i] = PrepareLetter(glyphs.letters[i]);
    prepared.letters_as_marks[i] = PrepareMark(MarkFromLetterGlyph(glyphs.letters[i]));
  }
  for (int i = 0; i < MarkGlyphCount; ++i) prepared.marks[i] = PrepareMark(glyphs.marks[i]);
  for (int i = 0; i < SignGlyphCount; ++i) {
    prepared.signs[i] = RowsOf(glyphs.signs[i].Width, glyphs.signs[i].Columns);
  }
  return prepared;
}

GlyphPainter::GlyphPainter(Bitmap& canvas, const Font& font)
    : canvas_(canvas), glyphs_(font.Prepared()) {}

void GlyphPainter::Mark(std::int64_t x, std::int64_t y, std::uint8_t glyph) const {
  if (glyph >= MarkGlyphCount) return;
  const PreparedMark& mark = glyphs_.marks[glyph];
  OrPicture(canvas_, x, y + mark.top, mark.rows);
}

void GlyphPainter::Letter(std::int64_t x, std::int64_t y, std::uint8_t glyph, std::uint8_t marks,
                          std::uint8_t vowel_glyph) const {
  if (glyph >= LetterGlyphCount) return;  // 255 is "no glyph"; nothing else lies past the set
  const PreparedLetter& letter = glyphs_.letters[glyph];
  OrPicture(canvas_, x, y + letter.base, letter.body);
  if ((marks & (MarkCodeMask | DoubledBit | TildeBit)) == 0) return;

  const Coord anchor = x + letter.anchor;
  Coord upper = y + letter.upper;
  auto draw_above = [&](std::uint8_t k) {
    const PreparedMark& mark = glyphs_.marks[k];
    OrPicture(canvas_, anchor + mark.centre, upper + mark.top, mark.rows);
    upper -= mark.lift;
  };
  if (marks & DoubledBit) draw_above(ShaddaMarkGlyph);
  MarkOfCode vowel = MarkCodeGlyphs[marks & MarkCodeMask];
  if (vowel_glyph < MarkGlyphCount && vowel.place != MarkPlace::None) vowel.glyph = vowel_glyph;
  if (vowel.place == MarkPlace::Below) {
    const PreparedMark& mark = glyphs_.marks[vowel.glyph];
    OrPicture(canvas_, anchor + mark.centre, y + letter.lower + mark.top, mark.rows);
  } else if (vowel.place == MarkPlace::Above) {
    draw_above(vowel.glyph);
  }
  if (marks & TildeBit) draw_above(TildeMarkGlyph);
}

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

void GlyphPainter::FurtherMark(std::int64_t x, std::int64_t y, std::uint8_t letter_glyph,
                               std::uint8_t marks, bool from_letters, std::uint8_t glyph,
                               bool below, FurtherMarkStack& stack) const {
  if (letter_glyph >= LetterGlyphCount ||
      glyph >= (from_letters ? LetterGlyphCount : MarkGlyphCount))
    return;
  const PreparedLetter& letter = glyphs_.letters[letter_glyph];
  const PreparedMark& mark = from_letters ? glyphs_.letters_as_marks[glyph] : glyphs_.marks[glyph];
  const Coord column = x + letter.anchor + mark.centre;
  const MarkOfCode vowel = MarkCodeGlyphs[marks & MarkCodeMask];
  if (below) {
    Coord lower = y + letter.lower + stack.below;
    if (vowel.place == MarkPlace::Below) lower += glyphs_.marks[vowel.glyph].depth + 1;
    OrPicture(canvas_, column, lower + mark.top, mark.rows);
    stack.below += mark.depth + 1;
    return;
  }
  Coord upper = y + letter.upper - stack.above;
  if (marks & DoubledBit) upper -= glyphs_.marks[ShaddaMarkGlyph].lift;
  if (vowel.place == MarkPlace::Above) upper -= glyphs_.marks[vowel.glyph].lift;
  if (marks & TildeBit) upper -= glyphs_.marks[TildeMarkGlyph].lift;
  OrPicture(canvas_, column, upper + mark.top, mark.rows);
  stack.above += mark.lift;
}

void GlyphPainter::Sign(std::int64_t x, std::int64_t y, int glyph) const {
  if (glyph < 0 || glyph >= SignGlyphCount) return;
  OrPicture(canvas_, x, y + SignBase, glyphs_.signs[glyph]);
}

}  // namespace sulam
