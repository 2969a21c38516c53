#include "layout/ink_reach.h"

#include <limits>

#include "font/bitmap.h"
#include "font/glyphs.h"
#include "font/painter.h"

namespace sulam {
namespace {

constexpr std::int32_t NoInk = std::numeric_limits<std::int32_t>::max() / 4;

// Room around the point where everything is drawn. A font file cannot reach further: its lines
// hold at most 20 characters, so no anchor lies beyond column 20; a mark is at most 7 columns wide;
// a stack of three marks rises at most 24 rows above a letter's "T" row.
constexpr std::int32_t Room = 64;

// Draws every letter glyph with every stack of marks, and every sign glyph, at one point of a
// scratch bitmap with the painter itself, and reads off how far the ink reached from that point:
// whatever the painter does, the bound is what it did.
InkReach MeasureInkReach() {
  Bitmap scratch(2 * Room, 2 * Room);
  Bitmap* const previous = TargetCanvas;
  TargetCanvas = &scratch;
  const std::int32_t x = Room;
  const std::int32_t y = Room;
  for (int glyph = 0; glyph < LetterGlyphCount; ++glyph) {
    for (int marks = 0; marks < 64; ++marks) {
      DrawLetterGlyph(x, y, static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(marks));
    }
  }
  for (int glyph = 0; glyph < SignGlyphCount; ++glyph) DrawSignGlyph(x, y, glyph);
  TargetCanvas = previous;

  InkReach reach{NoInk, 0};
  for (std::int32_t row = 0; row < scratch.Height() && reach.top == NoInk; ++row) {
    for (std::int32_t column = 0; column < scratch.Width(); ++column) {
      if (scratch.IsBlack(column, row)) {
        reach.top = row - y;
        break;
      }
    }
  }
  for (std::int32_t column = scratch.Width() - 1; column > x; --column) {
    bool inked = false;
    for (std::int32_t row = 0; row < scratch.Height() && !inked; ++row) inked = scratch.IsBlack(column, row);
    if (inked) {
      reach.right = column - x;
      break;
    }
  }
  return reach;
}

// The glyph sets a reach was measured for.
struct MeasuredFont {
  bool measured = false;
  LetterGlyphSet letters;
  MarkGlyphSet marks;
  SignGlyphSet signs;
  InkReach reach{};
};

}  // namespace

InkReach ReachOfLoadedGlyphs() {
  // Measured again only when the glyph sets are not the ones last measured: comparing them costs
  // far less than drawing them, and a font changed in place can never leave a stale bound.
  thread_local MeasuredFont font;
  if (!font.measured || font.letters != LetterGlyphs || font.marks != MarkGlyphs ||
      font.signs != SignGlyphs) {
    font.letters = LetterGlyphs;
    font.marks = MarkGlyphs;
    font.signs = SignGlyphs;
    font.reach = MeasureInkReach();
    font.measured = true;
  }
  return font.reach;
}

}  // namespace sulam
