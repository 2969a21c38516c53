#include "font/font.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "font/bitmap.h"
#include "font/painter.h"
#include "font/painter_geometry.h"
#include "font/prepared_glyphs.h"

namespace sulam {
namespace {

constexpr std::int32_t NoInk = std::numeric_limits<std::int32_t>::max() / 4;

// Room around the point where everything is drawn. A font file cannot reach further: its lines
// hold at most 20 characters, so no anchor lies beyond column 20; a mark is at most 7 columns wide;
// a stack of three marks and two further marks rises at most 40 rows above a letter's "T" row.
constexpr std::int32_t Room = 64;

// The further marks of Qur'anic text stack on a letter's own marks, at most MaxFurtherMarksDrawn
// above and as many below. The highest a second one can reach is on top of the one that lifts
// most, and the highest stack of a letter's own marks has both the doubled-letter and tilde signs,
// so those are the stacks drawn.
int HighestVowel(const MarkGlyphSet& marks) {
  int highest = 0;
  std::uint8_t lift = 0;
  for (int vowel = 1; vowel <= MarkCodeMask; ++vowel) {
    const MarkOfCode own = MarkCodeGlyphs[static_cast<std::size_t>(vowel)];
    if (own.place != MarkPlace::Above) continue;
    const std::uint8_t rise = std::min(marks[own.glyph].Rise, MaxRise);
    if (rise > lift) highest = vowel, lift = rise;
  }
  return highest;
}

void DrawFurtherMarkStacks(const GlyphPainter& painter, const MarkGlyphSet& marks, std::int32_t x,
                           std::int32_t y) {
  const int highest_vowel = HighestVowel(marks);
  for (int glyph = 0; glyph < LetterGlyphCount; ++glyph) {
    const auto letter = static_cast<std::uint8_t>(glyph);
    for (int vowel = 0; vowel <= MarkCodeMask; ++vowel) {
      const MarkOfCode own = MarkCodeGlyphs[static_cast<std::size_t>(vowel)];
      const auto bits = static_cast<std::uint8_t>(vowel | DoubledBit | TildeBit);
      for (const bool below : {false, true}) {
        // Above, only the vowel that lifts most matters; below, each vowel that hangs there.
        if (below ? own.place == MarkPlace::Above : vowel != highest_vowel) continue;
        FurtherMarkStack lifted;  // after the further marks that lift most, one on another
        for (int k = 0; k < MaxFurtherMarksDrawn; ++k) {
          FurtherMarkStack next = lifted;
          for (const FurtherMarkGlyph& f : FurtherMarkGlyphs) {
            if (f.set == FurtherMarkGlyph::Set::None || f.below != below) continue;
            FurtherMarkStack stack = lifted;
            painter.FurtherMark(x, y, letter, bits, f.set == FurtherMarkGlyph::Set::Letter, f.glyph,
                                below, stack);
            next.above = std::max(next.above, stack.above);
            next.below = std::max(next.below, stack.below);
          }
          lifted = next;
        }
      }
    }
  }
}

// Draws every letter glyph with every stack of marks, and every sign glyph, at one point of a
// scratch bitmap with the painter itself, and reads off how far the ink reached from that point:
// whatever the painter does, the bound is what it did.
InkReach MeasureInkReach(const GlyphFont& glyphs, const PreparedGlyphs& prepared) {
  Bitmap scratch(2 * Room, 2 * Room);
  const std::int32_t x = Room;
  const std::int32_t y = Room;
  const GlyphPainter painter(scratch, prepared);
  for (int glyph = 0; glyph < LetterGlyphCount; ++glyph) {
    for (int marks = 0; marks < 64; ++marks) {
      painter.Letter(x, y, static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(marks));
    }
    // The open tanwin in place of the ordinary one, with everything that stacks on it.
    for (const std::uint8_t open : {OpenFathatanGlyph, OpenDammatanGlyph, OpenKasratanGlyph}) {
      for (const std::uint8_t bits : {0, DoubledBit | TildeBit}) {
        for (const std::uint8_t tanwin : {5, 6, 7}) {
          painter.Letter(x, y, static_cast<std::uint8_t>(glyph),
                         static_cast<std::uint8_t>(tanwin | bits), open);
        }
      }
    }
  }
  // Every sign also raised as a pause mark over a word (the layout raises only those).
  for (int glyph = 0; glyph < SignGlyphCount; ++glyph) {
    painter.Sign(x, y, glyph);
    painter.Sign(x, y - PauseMarkRise(glyphs.signs[static_cast<std::size_t>(glyph)]), glyph);
  }
  DrawFurtherMarkStacks(painter, glyphs.marks, x, y);

  InkReach reach{NoInk, 0, 0};
  for (std::int32_t row = 0; row < scratch.Height() && reach.top == NoInk; ++row) {
    for (std::int32_t column = 0; column < scratch.Width(); ++column) {
      if (scratch.IsBlack(column, row)) {
        reach.top = row - y;
        break;
      }
    }
  }
  for (std::int32_t row = scratch.Height() - 1; row >= 0; --row) {
    bool inked = false;
    for (std::int32_t column = 0; column < scratch.Width() && !inked; ++column)
      inked = scratch.IsBlack(column, row);
    if (inked) {
      reach.bottom = row - y;
      break;
    }
  }
  for (std::int32_t column = scratch.Width() - 1; column > x; --column) {
    bool inked = false;
    for (std::int32_t row = 0; row < scratch.Height() && !inked; ++row)
      inked = scratch.IsBlack(column, row);
    if (inked) {
      reach.right = column - x;
      break;
    }
  }
  return reach;
}

}  // namespace

struct Font::Made {
  explicit Made(const GlyphFont& from)
      : glyphs(from), prepared(PrepareGlyphs(glyphs)), reach(MeasureInkReach(glyphs, prepared)) {}

  GlyphFont glyphs;
  PreparedGlyphs prepared;
  InkReach reach;
};

Font::Font() : Font(GlyphFont{}) {}

Font::Font(const GlyphFont& glyphs) : made_(std::make_shared<const Made>(glyphs)) {}

const GlyphFont& Font::Glyphs() const { return made_->glyphs; }
const PreparedGlyphs& Font::Prepared() const { return made_->prepared; }
InkReach Font::Reach() const { return made_->reach; }

namespace {
// The one font that the calls without a font draw with. It is replaced whole, never changed.
Font& DefaultFontSlot() {
  static Font font;
  return font;
}
}  // namespace

const Font& DefaultFont() { return DefaultFontSlot(); }
void SetDefaultFont(Font font) { DefaultFontSlot() = std::move(font); }

const LetterGlyphSet& DefaultLetterGlyphs() { return DefaultFont().Letters(); }
const MarkGlyphSet& DefaultMarkGlyphs() { return DefaultFont().Marks(); }
const SignGlyphSet& DefaultSignGlyphs() { return DefaultFont().Signs(); }

}  // namespace sulam
