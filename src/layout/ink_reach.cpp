#include "layout/ink_reach.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <span>

#include "font/glyphs.h"
#include "font/painter_geometry.h"

namespace sulam {
namespace {

constexpr std::int32_t NoInk = std::numeric_limits<std::int32_t>::max() / 4;

std::uint16_t InkRows(std::span<const std::uint16_t> columns, std::size_t width) {
  std::uint16_t rows = 0;
  for (std::size_t i = 0; i < std::min(width, columns.size()); ++i) rows |= columns[i];
  return rows;
}

std::int32_t TopInkRow(std::uint16_t rows) { return rows == 0 ? NoInk : std::countr_zero(rows); }

bool HasInk(const TMarkGlyph& mark) { return InkRows(mark.Columns, mark.Width) != 0; }

// The painter draws a mark of Rise 0 downwards from its reference row and any other upwards, by
// Rise rows; a Rise above MaxRise counts as MaxRise, for the drawing and for the stacking alike.
// Highest row a mark can ink, relative to its reference row.
std::int32_t MarkTop(const TMarkGlyph& mark) {
  if (!HasInk(mark)) return NoInk;
  if (mark.Rise == 0) return 0;
  return -(std::min<std::int32_t>(mark.Rise, MaxRise) - 1);
}

// How far the next mark of the stack moves up after this one, ink or none.
std::int32_t MarkLift(const TMarkGlyph& mark) { return std::min<std::int32_t>(mark.Rise, MaxRise); }

// Highest row any stack of upper marks (doubled-letter sign, a vowel mark placed above, tilde
// sign, each optional) can ink, relative to the letter's upper reference row.
std::int32_t UpperStackTop() {
  std::int32_t top = NoInk;
  for (bool doubled : {false, true}) {
    std::int32_t lift = 0;
    if (doubled) {
      top = std::min(top, MarkTop(MarkGlyphs[ShaddaMarkGlyph]));
      lift = MarkLift(MarkGlyphs[ShaddaMarkGlyph]);
    }
    for (const MarkOfCode& vowel : MarkCodeGlyphs) {
      if (vowel.place == MarkPlace::Below) continue;
      std::int32_t vowel_lift = lift;
      if (vowel.place == MarkPlace::Above) {
        top = std::min(top, MarkTop(MarkGlyphs[vowel.glyph]) - lift);
        vowel_lift += MarkLift(MarkGlyphs[vowel.glyph]);
      }
      top = std::min(top, MarkTop(MarkGlyphs[TildeMarkGlyph]) - vowel_lift);
    }
  }
  return top;
}

// Highest row a vowel mark placed below can ink, relative to the letter's lower reference row.
std::int32_t LowerMarkTop() {
  std::int32_t top = NoInk;
  for (const MarkOfCode& vowel : MarkCodeGlyphs) {
    if (vowel.place == MarkPlace::Below) top = std::min(top, MarkTop(MarkGlyphs[vowel.glyph]));
  }
  return top;
}

// Rightmost column a mark can ink, relative to the anchor-based column left of the letter.
std::int32_t MarkRightReach() {
  std::int32_t right = -NoInk;
  for (const TMarkGlyph& mark : MarkGlyphs) {
    if (HasInk(mark)) right = std::max<std::int32_t>(right, mark.Width / 2);
  }
  return right;
}

}  // namespace

InkReach ReachOfLoadedGlyphs() {
  const std::int32_t upper_stack = UpperStackTop();
  const std::int32_t lower_mark = LowerMarkTop();
  const std::int32_t mark_right = MarkRightReach();
  InkReach reach{NoInk, 0};
  for (const TLetterGlyph& letter : LetterGlyphs) {
    const std::int32_t base = LetterBaseOf(letter);
    const std::int32_t upper_reference = base + letter.Top - UpperMarkGap;
    const std::int32_t lower_reference = base + LowerMarkOffset - letter.Bottom;
    reach.top = std::min({reach.top, base + TopInkRow(InkRows(letter.Columns, letter.Width)),
                          upper_reference + upper_stack, lower_reference + lower_mark});
    reach.right = std::max(reach.right, letter.Anchor - letter.Width + mark_right);
  }
  for (const TSignGlyph& sign : SignGlyphs) {
    reach.top = std::min(reach.top, SignBase + TopInkRow(InkRows(sign.Columns, sign.Width)));
  }
  return reach;
}

}  // namespace sulam
