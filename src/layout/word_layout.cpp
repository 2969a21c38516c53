#include "layout/word_layout.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "font/glyphs.h"
#include "font/painter.h"

namespace sulam {
namespace {

// A JoinForms value of 255 draws nothing and takes no room.
std::int32_t LetterGlyphWidth(std::uint8_t glyph) {
  return glyph == NoGlyph ? 0 : LetterGlyphs[glyph].Width;
}

GlyphStep SignStep(std::uint8_t sign_code) {
  if (IsAttachedSign(sign_code)) return {GlyphStep::Kind::FurtherMark, sign_code, 0, 0};
  if (sign_code == SpaceSign) {
    return {GlyphStep::Kind::Letter, SpaceGlyph, 0, LetterGlyphWidth(SpaceGlyph)};
  }
  // Sign codes without a glyph (31..47, or above 57) never come from the reader: nothing, no room.
  const std::uint8_t glyph = SignGlyphOf(sign_code);
  if (glyph == NoGlyph) return {};
  return {GlyphStep::Kind::Sign, glyph, 0, SignGlyphs[glyph].Width};
}

GlyphStep LetterStep(std::uint8_t code, std::uint8_t marks, std::uint8_t previous_code,
                     std::uint8_t next_code) {
  if (code > LastLetterCode) return {};
  const Joining self = JoiningOf(code);
  const std::uint8_t context = JoinContext(JoiningOf(previous_code), self, JoiningOf(next_code));
  const JoinForm form = FormOf(context, self);
  // Every letter takes the room of its own contextual glyph, also when another glyph is drawn in
  // its place: a lam-alif spans the lam's joining glyph plus the alif's final one.
  const std::uint8_t own_glyph = JoinForms[code][form];
  GlyphStep step{GlyphStep::Kind::Letter, own_glyph, marks, LetterGlyphWidth(own_glyph)};
  if (context & AlifAfterLam) {
    step.glyph = SpaceGlyph;  // only the alif's marks, over its own column
  } else if (context & LamBeforeAlif) {
    step.glyph = LamAlifGlyph(next_code, form);
  }
  return step;
}

// The letter code of the pair that joins with pair i from the given side: the nearest one that is
// not a further mark, or code 0, the sign pair, which joins nothing, past the end of the word.
std::uint8_t PreviousCode(CodeView word, std::size_t i) {
  while (i > 0) {
    const CodePair p = PairAt(word, --i);
    if (!IsAttachedSignPair(p)) return LetterCodeOf(p);
  }
  return SignLetter;
}
std::uint8_t NextCode(CodeView word, std::size_t i) {
  for (std::size_t n = PairCount(word); ++i < n;) {
    const CodePair p = PairAt(word, i);
    if (!IsAttachedSignPair(p)) return LetterCodeOf(p);
  }
  return SignLetter;
}

// The one walk over a word that measuring and drawing share: each pair with the letter codes of its
// neighbours.
template <typename Visit>
void ForEachGlyphStep(CodeView word, Visit&& visit) {
  const std::size_t n = PairCount(word);
  std::uint8_t previous_code = SignLetter;
  for (std::size_t i = 0; i < n; ++i) {
    const CodePair pair = PairAt(word, i);
    if (IsAttachedSignPair(pair)) {
      if (!visit(SignStep(FieldOf(pair)))) return;
      continue;
    }
    if (!visit(GlyphStepOf(previous_code, pair, NextCode(word, i)))) return;
    previous_code = LetterCodeOf(pair);
  }
}

// The letter that the further marks after it are drawn on, and how far they have stacked.
struct MarkedLetter {
  bool present = false;
  std::int32_t column = 0;
  std::uint8_t glyph = NoGlyph;
  std::uint8_t marks = 0;
  FurtherMarkStack stack;
  int drawn_above = 0;
  int drawn_below = 0;
};

// The mark glyph of a further mark, or none.
std::optional<TMarkGlyph> FurtherMarkRecord(const FurtherMarkGlyph& further) {
  switch (further.set) {
    case FurtherMarkGlyph::Set::Mark:
      if (further.glyph < MarkGlyphCount) return MarkGlyphs[further.glyph];
      break;
    case FurtherMarkGlyph::Set::Letter:
      if (further.glyph < LetterGlyphCount) return MarkFromLetterGlyph(LetterGlyphs[further.glyph]);
      break;
    case FurtherMarkGlyph::Set::None:
      break;
  }
  return std::nullopt;
}

void DrawFurtherMarkOn(MarkedLetter& letter, std::int32_t y, std::uint8_t sign_code) {
  const FurtherMarkGlyph further = FurtherMarkGlyphOf(sign_code);
  const std::optional<TMarkGlyph> mark = FurtherMarkRecord(further);
  if (!mark) return;
  int& drawn = further.below ? letter.drawn_below : letter.drawn_above;
  if (drawn == MaxFurtherMarksDrawn) return;
  ++drawn;
  DrawFurtherMark(letter.column, y, letter.glyph, letter.marks, *mark, further.below, letter.stack);
}

void DrawStep(std::int32_t column, std::int32_t y, const GlyphStep& step, MarkedLetter& letter) {
  switch (step.kind) {
    case GlyphStep::Kind::Letter:
      DrawLetterGlyph(column, y, step.glyph, step.marks);
      letter = {true, column, step.glyph, step.marks, {}, 0, 0};
      break;
    case GlyphStep::Kind::Sign:
      DrawSignGlyph(column, y, step.glyph);
      letter = {};
      break;
    case GlyphStep::Kind::FurtherMark:
      if (letter.present) DrawFurtherMarkOn(letter, y, step.glyph);
      break;
    case GlyphStep::Kind::Nothing:
      letter = {};
      break;
  }
}

}  // namespace

GlyphStep GlyphStepOf(std::uint8_t previous_code, CodePair pair, std::uint8_t next_code) {
  if (IsSignPair(pair)) return SignStep(FieldOf(pair));
  return LetterStep(LetterCodeOf(pair), FieldOf(pair), previous_code, next_code);
}

GlyphStep GlyphStepAt(CodeView word, std::size_t i) {
  return GlyphStepOf(PreviousCode(word, i), PairAt(word, i), NextCode(word, i));
}

std::int32_t MeasureWord(CodeView word) {
  // A word of gigabytes saturates instead of wrapping round.
  constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min(MeasureWordUpTo(word, Largest), Largest));
}

std::int64_t MeasureWordUpTo(CodeView word, std::int64_t limit) {
  std::int64_t width = 0;
  ForEachGlyphStep(word, [&](const GlyphStep& step) {
    width += step.advance;
    return width <= limit;
  });
  return width;
}

void DrawWord(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView word) {
  DrawWordVisible(canvas, x, y, word, std::numeric_limits<std::int32_t>::max());
}

void DrawWordVisible(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView word,
                     std::int32_t right_reach) {
  TargetCanvas = &canvas;
  std::int64_t column = x;
  const std::int64_t last_visible_column = -static_cast<std::int64_t>(right_reach);
  MarkedLetter letter;
  ForEachGlyphStep(word, [&](const GlyphStep& step) {
    // The running column only moves left, so once a glyph cannot reach column 0 no later one can.
    // A further mark is drawn from its letter's column, which was visible when the letter was.
    if (column < last_visible_column && step.kind != GlyphStep::Kind::FurtherMark) return false;
    DrawStep(static_cast<std::int32_t>(column), y, step, letter);
    column -= step.advance;
    return true;
  });
}

}  // namespace sulam
