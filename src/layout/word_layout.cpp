#include "layout/word_layout.h"

#include <algorithm>
#include <limits>

#include "font/glyphs.h"
#include "font/painter.h"

namespace sulam {
namespace {

// A JoinForms value of 255 draws nothing and takes no room.
std::int32_t LetterGlyphWidth(std::uint8_t glyph) {
  return glyph == NoGlyph ? 0 : LetterGlyphs[glyph].Width;
}

GlyphStep SignStep(std::uint8_t sign_code) {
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
    step.glyph = (*LamAlifFormsOf(next_code))[form];
  }
  return step;
}

// The one walk over a word that measuring and drawing share: each pair with the letter codes of its
// neighbours, a missing neighbour reading as code 0, the sign pair, which joins nothing.
template <typename Visit>
void ForEachGlyphStep(CodeView word, Visit&& visit) {
  const std::size_t n = PairCount(word);
  if (n == 0) return;
  std::uint8_t previous_code = SignLetter;
  CodePair pair = PairAt(word, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const CodePair next = i + 1 < n ? PairAt(word, i + 1) : MakePair(SignLetter, SpaceSign);
    if (!visit(GlyphStepOf(previous_code, pair, LetterCodeOf(next)))) return;
    previous_code = LetterCodeOf(pair);
    pair = next;
  }
}

void DrawStep(std::int32_t column, std::int32_t y, const GlyphStep& step) {
  switch (step.kind) {
    case GlyphStep::Kind::Letter: DrawLetterGlyph(column, y, step.glyph, step.marks); break;
    case GlyphStep::Kind::Sign: DrawSignGlyph(column, y, step.glyph); break;
    case GlyphStep::Kind::Nothing: break;
  }
}

}  // namespace

GlyphStep GlyphStepOf(std::uint8_t previous_code, CodePair pair, std::uint8_t next_code) {
  if (IsSignPair(pair)) return SignStep(FieldOf(pair));
  return LetterStep(LetterCodeOf(pair), FieldOf(pair), previous_code, next_code);
}

GlyphStep GlyphStepAt(CodeView word, std::size_t i) {
  const std::size_t n = PairCount(word);
  const std::uint8_t previous_code = i > 0 ? LetterCodeOf(PairAt(word, i - 1)) : SignLetter;
  const std::uint8_t next_code = i + 1 < n ? LetterCodeOf(PairAt(word, i + 1)) : SignLetter;
  return GlyphStepOf(previous_code, PairAt(word, i), next_code);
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
  ForEachGlyphStep(word, [&](const GlyphStep& step) {
    // The running column only moves left, so once a glyph cannot reach column 0 no later one can.
    if (column < last_visible_column) return false;
    DrawStep(static_cast<std::int32_t>(column), y, step);
    column -= step.advance;
    return true;
  });
}

}  // namespace sulam
