#include "layout/ink_reach.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <span>
#include <vector>

#include "font/glyphs.h"
#include "font/painter.h"
#include "font/painter_geometry.h"
#include "layout/join_tables.h"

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

// The further marks of Qur'anic text, as the painter draws them, with where they go.
struct FurtherMarkOf {
  TMarkGlyph mark;
  bool below;
};

std::vector<FurtherMarkOf> FurtherMarksOfLoadedGlyphs() {
  std::vector<FurtherMarkOf> marks;
  for (const FurtherMarkGlyph& further : FurtherMarkGlyphs) {
    if (further.set == FurtherMarkGlyph::Set::Mark && further.glyph < MarkGlyphCount) {
      marks.push_back({MarkGlyphs[further.glyph], further.below});
    } else if (further.set == FurtherMarkGlyph::Set::Letter && further.glyph < LetterGlyphCount) {
      marks.push_back({MarkFromLetterGlyph(LetterGlyphs[further.glyph]), further.below});
    }
  }
  return marks;
}

// The most a letter's own marks lift the stack of upper marks: the doubled-letter sign, a vowel
// mark placed above and the tilde sign.
std::int32_t OwnStackLift() {
  std::int32_t vowel_lift = 0;
  for (const MarkOfCode& vowel : MarkCodeGlyphs) {
    if (vowel.place == MarkPlace::Above) vowel_lift = std::max(vowel_lift, MarkLift(MarkGlyphs[vowel.glyph]));
  }
  return MarkLift(MarkGlyphs[ShaddaMarkGlyph]) + vowel_lift + MarkLift(MarkGlyphs[TildeMarkGlyph]);
}

// Highest row the further marks drawn above a letter can ink, relative to its upper reference row,
// and those drawn below, relative to its lower one: at most MaxFurtherMarksDrawn of each stack up.
struct FurtherReach {
  std::int32_t above = NoInk;
  std::int32_t below = NoInk;
  std::int32_t right = -NoInk;
};

FurtherReach FurtherMarksReach() {
  FurtherReach reach;
  std::int32_t most_lift = 0;
  for (const FurtherMarkOf& f : FurtherMarksOfLoadedGlyphs()) {
    if (!f.below) most_lift = std::max(most_lift, MarkLift(f.mark));
  }
  for (const FurtherMarkOf& f : FurtherMarksOfLoadedGlyphs()) {
    if (!HasInk(f.mark)) continue;
    reach.right = std::max<std::int32_t>(reach.right, f.mark.Width / 2);
    if (f.below) {
      reach.below = std::min(reach.below, MarkTop(f.mark));
    } else {
      reach.above = std::min(reach.above, MarkTop(f.mark) - OwnStackLift() - (MaxFurtherMarksDrawn - 1) * most_lift);
    }
  }
  return reach;
}

}  // namespace

InkReach ReachOfLoadedGlyphs() {
  const FurtherReach further = FurtherMarksReach();
  const std::int32_t upper_stack = std::min(UpperStackTop(), further.above);
  const std::int32_t lower_mark = std::min(LowerMarkTop(), further.below);
  const std::int32_t mark_right = std::max(MarkRightReach(), further.right);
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
