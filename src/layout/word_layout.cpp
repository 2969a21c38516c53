#include "layout/word_layout.h"

#include <algorithm>
#include <limits>

#include "font/glyphs.h"
#include "font/painter.h"
#include "translit/table_at_start.h"

namespace sulam {
namespace {

// The joining walk is a state machine that reads a word's pairs in order (right to left in the
// picture). Its state is all that a letter's form depends on in the letter before it; each letter's
// glyph is a table entry at (state, letter, next letter), and the letter gives the next state.
// The tables follow Unicode's rules for cursive joining:
//   R1  transparent pairs (T: the further marks) are skipped: they neither change the state nor
//       count as the next letter (NextJoiningCode, ForEachGlyphStep);
//   R2  an R letter after a right join-causing one (state AfterJoining) takes its final form;
//   R4  a D letter between a right join-causing letter and a left join-causing one is medial;
//   R5  a D letter after a right join-causing letter only is final;
//   R6  a D letter before a left join-causing letter only is initial;
//   R7  any other letter is isolated.
// (R3, for the left-joining type L, has no letter here.) The lam-alif ligature needs one state
// more: after a lam the alif is drawn inside the lam's glyph.
enum JoinState : std::uint8_t { AfterNonJoining, AfterJoining, AfterLam, JoinStates };

constexpr JoinState JoinStateOf(Joining j) {
  if (j == Joining::Lam) return AfterLam;
  return JoinsForward(j) ? AfterJoining : AfterNonJoining;
}

// Letter codes of the tables; every code above the last reads as the one past it, which draws
// nothing, takes no room and joins nothing.
inline constexpr int TableCodes = LastLetterCode + 2;
constexpr std::uint8_t TableCode(std::uint8_t code) {
  return code <= LastLetterCode ? code : static_cast<std::uint8_t>(LastLetterCode + 1);
}
// The table's joining: a font without the wasla's ligature draws the wasla as the R letter it is.
constexpr Joining TableJoining(int code, bool wasla_ligature) {
  if (code == Wasla && !wasla_ligature) return Joining::R;
  return JoiningOf(static_cast<std::uint8_t>(code));
}

// A letter's glyphs, given its neighbours: the one drawn at its column and the one whose width it
// takes. Every letter takes the room of its own contextual glyph, also when another glyph is drawn
// in its place: a lam-alif spans the lam's joining glyph plus the alif's final one.
struct LetterGlyphPair {
  std::uint8_t drawn = NoGlyph;
  std::uint8_t sized = NoGlyph;
};

constexpr LetterGlyphPair LetterGlyphsOf(JoinState state, int code, int next_code,
                                         bool wasla_ligature) {
  if (code > LastLetterCode) return {};
  const Joining self = TableJoining(code, wasla_ligature);
  // clang-format off
  const Joining before = state == AfterLam       ? Joining::Lam
                         : state == AfterJoining ? Joining::D
                                                 : Joining::U;
  // clang-format on
  const std::uint8_t context = JoinContext(before, self, TableJoining(next_code, wasla_ligature));
  const JoinForm form = FormOf(context, self);
  const std::uint8_t own = JoinForms[code][form];
  if (context & AlifAfterLam) return {SpaceGlyph, own};  // only the alif's marks, over its column
  if (context & LamBeforeAlif)
    return {(*LamAlifFormsOf(static_cast<std::uint8_t>(next_code)))[form], own};
  return {own, own};
}

// Every letter in every state with every next letter code, made from the joining tables: one table
// for a font with the wasla's ligature and one for a font without it.
using LetterStepTable =
    std::array<std::array<std::array<LetterGlyphPair, TableCodes>, TableCodes>, JoinStates>;
constexpr LetterStepTable MakeLetterSteps(bool wasla_ligature) {
  LetterStepTable table{};
  for (int state = 0; state < JoinStates; ++state)
    for (int code = 0; code < TableCodes; ++code)
      for (int next = 0; next < TableCodes; ++next)
        table[state][code][next] =
            LetterGlyphsOf(static_cast<JoinState>(state), code, next, wasla_ligature);
  return table;
}
// By whether the font has the wasla's ligature.
// Made in a loop: the compiler would otherwise fold a call with constant arguments into the table
// itself, in the module's data, where the web build makes it on first use.
constexpr std::array<LetterStepTable, 2> MakeBothLetterSteps() {
  std::array<LetterStepTable, 2> both{};
  for (int wasla_ligature = 0; wasla_ligature < 2; ++wasla_ligature)
    both[wasla_ligature] = MakeLetterSteps(wasla_ligature != 0);
  return both;
}

// The next state after each letter code (the same with the wasla's ligature or without: an alif
// joins nothing after it).
constexpr std::array<JoinState, TableCodes> JoinStateOfCode = [] {
  std::array<JoinState, TableCodes> states{};
  for (int code = 0; code < TableCodes; ++code)
    states[code] = JoinStateOf(TableJoining(code, true));
  return states;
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

// Pairs i + 1 on of the word that the verse ring at pair i holds: the digits of a number that
// follows it at once, when it has digits only and at most MaxRingDigits of them; else none.
std::size_t RingDigitsAfter(CodeView word, std::size_t i) {
  if (!IsDigitPair(word, i + 1)) return 0;
  const std::size_t end = DigitRunEnd(word, i + 1);
  if (end - (i + 1) > MaxRingDigits) return 0;
  for (std::size_t k = i + 1; k < end; ++k) {
    if (!IsDigitPair(word, k)) return 0;
  }
  return end - (i + 1);
}

// A sign pair's step where the pairs around it change it: a period or comma inside a number, and
// the verse ring with the digits it holds (ring_end: one past its last digit, kept for them).
GlyphStep SignStepAt(const GlyphSteps& steps, CodeView word, std::size_t i, const GlyphStep& step,
                     std::size_t& ring_end) {
  const std::uint8_t sign = FieldOf(PairAt(word, i));
  if (i < ring_end) return steps.RingDigit(sign);
  if (IsNumberSeparatorSign(sign) && i > 0 && IsDigitPair(word, i - 1) && IsDigitPair(word, i + 1))
    return steps.InNumber(sign);
  if (sign == VerseSign && steps.HasRing()) {
    const std::size_t digits = RingDigitsAfter(word, i);
    if (digits > 0) {
      ring_end = i + 1 + digits;
      return steps.RingRight();
    }
  }
  return step;
}

// The one walk over a word that measuring and drawing share: each pair with its neighbours in the
// word, a missing neighbour reading as the sign pair, which joins nothing. Further marks are no
// neighbours: the letters on either side of them join as if they were not there (R1).
template <typename Visit>
void ForEachGlyphStep(const GlyphSteps& steps, CodeView word, Visit&& visit) {
  const std::size_t n = PairCount(word);
  if (n == 0) return;
  std::uint8_t state = AfterNonJoining;
  CodePair pair = PairAt(word, 0);
  // Every pair of a run of further marks has the same pair after the run to join with: found once
  // for the run, not once for each of its pairs, which would cost the square of the run's length.
  std::size_t run_end = 0;  // the pairs before this have had the joining pair after them found
  std::uint8_t code_after_run = SignLetter;
  std::size_t ring_end = 0;      // the pairs before this are the digits of a verse ring, if any
  std::size_t marks_in_run = 0;  // further marks since the last other pair
  for (std::size_t i = 0; i < n; ++i) {
    const CodePair next = i + 1 < n ? PairAt(word, i + 1) : MakePair(SignLetter, SpaceSign);
    std::uint8_t next_code = LetterCodeOf(next);
    bool open_tanwin = false;  // the further marks after this pair make its tanwin the open one
    if (IsAttachedSignPair(next)) [[unlikely]] {
      if (i + 1 >= run_end) {
        run_end = i + 1;
        for (; run_end < n && IsAttachedSignPair(PairAt(word, run_end)); ++run_end)
          open_tanwin = open_tanwin || FieldOf(PairAt(word, run_end)) == OpenTanwinSign;
        code_after_run = run_end < n ? LetterCodeOf(PairAt(word, run_end)) : SignLetter;
      }
      next_code = code_after_run;
    }
    // Past MaxFurtherMarksOfALetter in a run, a further mark is passed over, as the readers
    // drop it: it takes no room and no more of them are drawn.
    const bool further_mark = IsAttachedSignPair(pair);
    marks_in_run = further_mark ? marks_in_run + 1 : 0;
    if (IsSignPair(pair)) [[unlikely]] {
      if (marks_in_run <= MaxFurtherMarksOfALetter) [[likely]] {
        if (!visit(SignStepAt(steps, word, i, steps.Step(state, pair, next_code), ring_end)))
          return;
        if (i + 1 == ring_end && !visit(steps.RingLeft())) return;
      }
      // A sign parts the letters around it; a further mark is transparent (R1).
      if (!further_mark) state = AfterNonJoining;
    } else {
      GlyphStep step = steps.Step(state, pair, next_code);
      if (open_tanwin) [[unlikely]]
        step.extra = steps.OpenTanwinGlyph(step.marks);
      if (!visit(step)) return;
      state = GlyphSteps::JoinStateAfter(pair);
    }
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
      painter.Letter(column, y, step.glyph, step.marks, step.extra);
      letter = {true, column, step.glyph, step.marks, {}, 0, 0};
      break;
    case GlyphStep::Kind::Sign:
      painter.Sign(column, y, step.glyph);
      letter = {};
      break;
    case GlyphStep::Kind::FurtherMark:
      DrawFurtherMark(painter, y, step.glyph, letter);
      break;
    case GlyphStep::Kind::RingDigit:
      painter.Sign(column, y, VerseRingMiddleGlyph);
      painter.Sign(column - step.extra, y, step.glyph);
      letter = {};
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
  // A font without the extension blocks has these glyphs empty: what they would replace is drawn.
  const SignGlyphSet& signs = font.Signs();
  const MarkGlyphSet& marks = font.Glyphs().marks;
  wasla_ligature_ =
      letters[LamWaslaIsolatedGlyph].Width > 0 && letters[LamWaslaFinalGlyph].Width > 0;
  const auto sign_step = [&](std::uint8_t glyph) {
    return GlyphStep{GlyphStep::Kind::Sign, glyph, 0, NoGlyph, signs[glyph].Width};
  };
  decimal_ = signs[DecimalSeparatorGlyph].Width > 0 ? sign_step(DecimalSeparatorGlyph)
                                                    : signs_[PeriodSign];
  thousands_ = signs[ThousandsSeparatorGlyph].Width > 0 ? sign_step(ThousandsSeparatorGlyph)
                                                        : signs_[CommaSign];
  if (signs[VerseRingRightGlyph].Width > 0 && signs[VerseRingLeftGlyph].Width > 0 &&
      signs[VerseRingMiddleGlyph].Width > 0) {
    ring_right_ = sign_step(VerseRingRightGlyph);
    ring_left_ = sign_step(VerseRingLeftGlyph);
    ring_cell_ = signs[VerseRingMiddleGlyph].Width;
  }
  open_tanwin_ = marks[OpenFathatanGlyph].Width > 0 && marks[OpenDammatanGlyph].Width > 0 &&
                 marks[OpenKasratanGlyph].Width > 0;
}

GlyphStep GlyphSteps::SignStep(const SignGlyphSet& signs, std::uint8_t sign_code) const {
  if (IsAttachedSign(sign_code)) return {GlyphStep::Kind::FurtherMark, sign_code, 0, NoGlyph, 0};
  if (sign_code == SpaceSign)
    return {GlyphStep::Kind::Letter, SpaceGlyph, 0, NoGlyph, letter_widths_[SpaceGlyph]};
  // Sign codes without a glyph draw nothing and take no room; so do those whose extension glyph
  // a font lacks, which is empty.
  const std::uint8_t glyph = SignGlyphOf(sign_code);
  if (glyph == NoGlyph) return {};
  return {GlyphStep::Kind::Sign, glyph, 0, NoGlyph, signs[glyph].Width};
}

// A digit in the ring stands in the middle of a cell as wide as the ring's middle strokes, or
// takes its own width where it is wider.
GlyphStep GlyphSteps::RingDigit(std::uint8_t sign_code) const {
  const GlyphStep digit = signs_[sign_code];
  const std::int32_t cell = std::max(ring_cell_, digit.advance);
  return {GlyphStep::Kind::RingDigit, digit.glyph, 0,
          static_cast<std::uint8_t>((cell - digit.advance) / 2), cell};
}

std::uint8_t GlyphSteps::OpenTanwinGlyph(std::uint8_t marks) const {
  if (!open_tanwin_) return NoGlyph;
  switch (marks & MarkCodeMask) {
    case 5:
      return OpenFathatanGlyph;
    case 6:
      return OpenDammatanGlyph;
    case 7:
      return OpenKasratanGlyph;
    default:
      return NoGlyph;
  }
}

GlyphStep GlyphSteps::Step(std::uint8_t join_state, CodePair pair, std::uint8_t next_code) const {
  const std::uint8_t code = LetterCodeOf(pair);
  if (code == SignLetter) return signs_[FieldOf(pair)];
  if (code > LastLetterCode) [[unlikely]]
    return {};
  const LetterGlyphPair glyphs =
      TableOf<MakeBothLetterSteps>()[wasla_ligature_][join_state][code][TableCode(next_code)];
  return {GlyphStep::Kind::Letter, glyphs.drawn, FieldOf(pair), NoGlyph,
          letter_widths_[glyphs.sized]};
}

std::uint8_t GlyphSteps::JoinStateAfter(CodePair pair) {
  return JoinStateOfCode[TableCode(LetterCodeOf(pair))];
}

GlyphStep GlyphStepOf(const Font& font, std::uint8_t previous_code, CodePair pair,
                      std::uint8_t next_code) {
  return GlyphSteps(font).Step(JoinStateOfCode[TableCode(previous_code)], pair, next_code);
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
