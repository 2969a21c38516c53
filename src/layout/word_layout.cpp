#include "layout/word_layout.h"

#include <algorithm>
#include <limits>

#include "font/glyphs.h"
#include "font/painter.h"

namespace sulam {
namespace {

// What a letter's joining depends on in the letter before it.
enum PreviousKind : std::uint8_t { PreviousJoinsNot, PreviousJoins, PreviousLam, PreviousKinds };

constexpr PreviousKind PreviousKindOf(Joining j) {
  if (j == Joining::Lam) return PreviousLam;
  return JoinsForward(j) ? PreviousJoins : PreviousJoinsNot;
}

// Letter codes of the tables; every code above the last reads as the one past it, which draws
// nothing, takes no room and joins nothing.
inline constexpr int TableCodes = LastLetterCode + 2;
constexpr std::uint8_t TableCode(std::uint8_t code) {
  return code <= LastLetterCode ? code : static_cast<std::uint8_t>(LastLetterCode + 1);
}
constexpr Joining TableJoining(int code) { return JoiningOf(static_cast<std::uint8_t>(code)); }

// A letter's glyphs, given its neighbours: the one drawn at its column and the one whose width it
// takes. Every letter takes the room of its own contextual glyph, also when another glyph is drawn
// in its place: a lam-alif spans the lam's joining glyph plus the alif's final one.
struct LetterGlyphPair {
  std::uint8_t drawn = NoGlyph;
  std::uint8_t sized = NoGlyph;
};

constexpr LetterGlyphPair LetterGlyphsOf(PreviousKind previous, int code, int next_code) {
  if (code > LastLetterCode) return {};
  const Joining self = TableJoining(code);
  // clang-format off
  const Joining before = previous == PreviousLam    ? Joining::Lam
                         // clang-format on
                         : previous == PreviousJoins ? Joining::Dual
                                                     : Joining::None;
  const std::uint8_t context = JoinContext(before, self, TableJoining(next_code));
  const JoinForm form = FormOf(context, self);
  const std::uint8_t own = JoinForms[code][form];
  if (context & AlifAfterLam) return {SpaceGlyph, own};  // only the alif's marks, over its column
  if (context & LamBeforeAlif)
    return {(*LamAlifFormsOf(static_cast<std::uint8_t>(next_code)))[form], own};
  return {own, own};
}

// Every letter with every previous kind and next letter code, made from the joining tables.
using LetterStepTable =
    std::array<std::array<std::array<LetterGlyphPair, TableCodes>, TableCodes>, PreviousKinds>;
constexpr LetterStepTable MakeLetterSteps() {
  LetterStepTable table{};
  for (int previous = 0; previous < PreviousKinds; ++previous)
    for (int code = 0; code < TableCodes; ++code)
      for (int next = 0; next < TableCodes; ++next)
        table[previous][code][next] =
            LetterGlyphsOf(static_cast<PreviousKind>(previous), code, next);
  return table;
}
constexpr LetterStepTable LetterSteps = MakeLetterSteps();

constexpr std::array<PreviousKind, TableCodes> PreviousKindOfCode = [] {
  std::array<PreviousKind, TableCodes> kinds{};
  for (int code = 0; code < TableCodes; ++code) kinds[code] = PreviousKindOf(TableJoining(code));
  return kinds;
}();

// The letter code of the pair that joins with pair i on its left: the next one that is not a
// further mark, or code 0, the sign pair, which joins nothing, past the end of the word.
std::uint8_t NextJoiningCode(CodeView word, std::size_t i) {
  for (const std::size_t n = PairCount(word); ++i < n;) {
    const CodePair p = PairAt(word, i);
    if (!IsAttachedSignPair(p)) return LetterCodeOf(p);
  }
  return SignLetter;
}

// The one walk over a word that measuring and drawing share: each pair with its neighbours in the
// word, a missing neighbour reading as the sign pair, which joins nothing. Further marks are no
// neighbours: the letters on either side of them join as if they were not there.
template <typename Visit>
void ForEachGlyphStep(const GlyphSteps& steps, CodeView word, Visit&& visit) {
  const std::size_t n = PairCount(word);
  if (n == 0) return;
  std::uint8_t previous = PreviousJoinsNot;
  CodePair pair = PairAt(word, 0);
  // Every pair of a run of further marks has the same pair after the run to join with: found once
  // for the run, not once for each of its pairs, which would cost the square of the run's length.
  std::size_t run_end = 0;  // the pairs before this have had the joining pair after them found
  std::uint8_t code_after_run = SignLetter;
  for (std::size_t i = 0; i < n; ++i) {
    const CodePair next = i + 1 < n ? PairAt(word, i + 1) : MakePair(SignLetter, SpaceSign);
    std::uint8_t next_code = LetterCodeOf(next);
    if (IsAttachedSignPair(next)) [[unlikely]] {
      if (i + 1 >= run_end) {
        run_end = i + 2;
        while (run_end < n && IsAttachedSignPair(PairAt(word, run_end))) ++run_end;
        code_after_run = run_end < n ? LetterCodeOf(PairAt(word, run_end)) : SignLetter;
      }
      next_code = code_after_run;
    }
    if (!visit(steps.Step(previous, pair, next_code))) return;
    if (!IsAttachedSignPair(pair)) [[likely]]
      previous = GlyphSteps::PreviousKindAfter(pair);
    pair = next;
  }
}

std::int64_t MeasureUpTo(const GlyphSteps& steps, CodeView word, std::int64_t limit) {
  std::int64_t width = 0;
  ForEachGlyphStep(steps, word, [&](const GlyphStep& step) {
    width += step.advance;
    return width <= limit;
  });
  return width;
}

// The letter that the further marks after it are drawn on, and how far they have stacked.
struct MarkedLetter {
  bool present = false;
  std::int64_t column = 0;
  std::uint8_t glyph = NoGlyph;
  std::uint8_t marks = 0;
  FurtherMarkStack stack;
  int drawn_above = 0;
  int drawn_below = 0;
};

void DrawFurtherMark(const GlyphPainter& painter, std::int64_t y, std::uint8_t sign_code,
                     MarkedLetter& letter) {
  const FurtherMarkGlyph further = FurtherMarkGlyphOf(sign_code);
  if (!letter.present || further.set == FurtherMarkGlyph::Set::None) return;
  int& drawn = further.below ? letter.drawn_below : letter.drawn_above;
  if (drawn == MaxFurtherMarksDrawn) return;
  ++drawn;
  painter.FurtherMark(letter.column, y, letter.glyph, letter.marks,
                      further.set == FurtherMarkGlyph::Set::Letter, further.glyph, further.below,
                      letter.stack);
}

void DrawStep(const GlyphPainter& painter, std::int64_t column, std::int64_t y,
              const GlyphStep& step, MarkedLetter& letter) {
  switch (step.kind) {
    case GlyphStep::Kind::Letter:
      painter.Letter(column, y, step.glyph, step.marks);
      letter = {true, column, step.glyph, step.marks, {}, 0, 0};
      break;
    case GlyphStep::Kind::Sign:
      painter.Sign(column, y, step.glyph);
      letter = {};
      break;
    case GlyphStep::Kind::FurtherMark:
      DrawFurtherMark(painter, y, step.glyph, letter);
      break;
    case GlyphStep::Kind::Nothing:
      letter = {};
      break;
  }
}

}  // namespace

GlyphSteps::GlyphSteps(const Font& font) {
  const LetterGlyphSet& letters = font.Letters();
  for (int g = 0; g < LetterGlyphCount; ++g) letter_widths_[g] = letters[g].Width;
  for (int field = 0; field <= FieldMask; ++field)
    signs_[field] = SignStep(font.Signs(), static_cast<std::uint8_t>(field));
}

GlyphStep GlyphSteps::SignStep(const SignGlyphSet& signs, std::uint8_t sign_code) const {
  if (IsAttachedSign(sign_code)) return {GlyphStep::Kind::FurtherMark, sign_code, 0, 0};
  if (sign_code == SpaceSign)
    return {GlyphStep::Kind::Letter, SpaceGlyph, 0, letter_widths_[SpaceGlyph]};
  // Sign codes without a glyph (41..47, or above 57) never come from the reader: nothing, no room.
  const std::uint8_t glyph = SignGlyphOf(sign_code);
  if (glyph == NoGlyph) return {};
  return {GlyphStep::Kind::Sign, glyph, 0, signs[glyph].Width};
}

GlyphStep GlyphSteps::Step(std::uint8_t previous_kind, CodePair pair,
                           std::uint8_t next_code) const {
  const std::uint8_t code = LetterCodeOf(pair);
  if (code == SignLetter) return signs_[FieldOf(pair)];
  if (code > LastLetterCode) [[unlikely]]
    return {};
  const LetterGlyphPair glyphs = LetterSteps[previous_kind][code][TableCode(next_code)];
  return {GlyphStep::Kind::Letter, glyphs.drawn, FieldOf(pair), letter_widths_[glyphs.sized]};
}

std::uint8_t GlyphSteps::PreviousKindAfter(CodePair pair) {
  return PreviousKindOfCode[TableCode(LetterCodeOf(pair))];
}

GlyphStep GlyphStepOf(const Font& font, std::uint8_t previous_code, CodePair pair,
                      std::uint8_t next_code) {
  return GlyphSteps(font).Step(PreviousKindOfCode[TableCode(previous_code)], pair, next_code);
}

GlyphStep GlyphStepOf(std::uint8_t previous_code, CodePair pair, std::uint8_t next_code) {
  return GlyphStepOf(DefaultFont(), previous_code, pair, next_code);
}

GlyphStep GlyphStepAt(CodeView word, std::size_t i) { return GlyphStepAt(DefaultFont(), word, i); }

GlyphStep GlyphStepAt(const Font& font, CodeView word, std::size_t i) {
  std::uint8_t previous_code = SignLetter;
  for (std::size_t k = i; k > 0;) {
    const CodePair p = PairAt(word, --k);
    if (!IsAttachedSignPair(p)) {
      previous_code = LetterCodeOf(p);
      break;
    }
  }
  return GlyphStepOf(font, previous_code, PairAt(word, i), NextJoiningCode(word, i));
}

std::int32_t MeasureWord(CodeView word) { return MeasureWord(DefaultFont(), word); }

std::int32_t MeasureWord(const Font& font, CodeView word) {
  // A word of gigabytes saturates instead of wrapping round.
  constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min(MeasureWordUpTo(font, word, Largest), Largest));
}

std::int64_t MeasureWordUpTo(const Font& font, CodeView word, std::int64_t limit) {
  return MeasureUpTo(GlyphSteps(font), word, limit);
}

std::int64_t MeasureWordUpTo(CodeView word, std::int64_t limit) {
  return MeasureWordUpTo(DefaultFont(), word, limit);
}

void DrawWord(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y, CodeView word) {
  DrawWordVisible(canvas, font, x, y, word, std::numeric_limits<std::int32_t>::max());
}

std::int64_t MeasureWordUpTo(const GlyphSteps& steps, CodeView word, std::int64_t limit) {
  return MeasureUpTo(steps, word, limit);
}

void DrawWord(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView word) {
  DrawWord(canvas, DefaultFont(), x, y, word);
}

void DrawWordVisible(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y,
                     CodeView word, std::int32_t right_reach) {
  const GlyphPainter painter(canvas, font);
  WordLayout(painter, font).Draw(word, x, y, right_reach);
}

void DrawWordVisible(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView word,
                     std::int32_t right_reach) {
  DrawWordVisible(canvas, DefaultFont(), x, y, word, right_reach);
}

WordLayout::WordLayout(const GlyphPainter& painter, const Font& font)
    : painter_(painter), steps_(font) {}

std::int64_t WordLayout::Measure(CodeView word, std::int64_t limit) {
  word_ = word;
  kept_count_ = 0;
  std::int64_t width = 0;
  bool all_kept = true;
  ForEachGlyphStep(steps_, word, [&](const GlyphStep& step) {
    if (kept_count_ < kept_.size()) {
      kept_[kept_count_++] = step;
    } else {
      all_kept = false;
    }
    width += step.advance;
    return width <= limit;
  });
  // A word cut short by the limit, or longer than what is kept, is walked again to be drawn.
  kept_whole_ = all_kept && width <= limit;
  return width;
}

void WordLayout::DrawMeasured(std::int64_t x, std::int64_t y, std::int64_t right_reach) const {
  if (!kept_whole_) {
    Draw(word_, x, y, right_reach);
    return;
  }
  std::int64_t column = x;
  MarkedLetter letter;
  // A further mark is drawn from its letter's column, which was visible when the letter was.
  for (std::size_t i = 0;
       i < kept_count_ && (column >= -right_reach || kept_[i].kind == GlyphStep::Kind::FurtherMark);
       ++i) {
    DrawStep(painter_, column, y, kept_[i], letter);
    column -= kept_[i].advance;
  }
}

void WordLayout::Draw(CodeView word, std::int64_t x, std::int64_t y,
                      std::int64_t right_reach) const {
  std::int64_t column = x;
  const std::int64_t last_visible_column = -right_reach;
  MarkedLetter letter;
  auto draw = [&](const GlyphStep& step) {
    // The running column only moves left, so once a glyph cannot reach column 0 no later one can.
    // A further mark is drawn from its letter's column, which was visible when the letter was.
    if (column < last_visible_column && step.kind != GlyphStep::Kind::FurtherMark) return false;
    DrawStep(painter_, column, y, step, letter);
    column -= step.advance;
    return true;
  };
  ForEachGlyphStep(steps_, word, draw);
}

}  // namespace sulam
