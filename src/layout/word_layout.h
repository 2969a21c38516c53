// Joining and word drawing: contextual forms, lam-alif ligatures, measuring and drawing one word.
//
// MeasureWord and DrawWord walk a word with the same GlyphStepOf, so the width measured is always
// exactly the distance drawn.
#pragma once

#include <array>
#include <cstdint>

#include "font/bitmap.h"
#include "font/font.h"
#include "font/painter.h"
#include "layout/join_tables.h"
#include "translit/codetext.h"

namespace sulam {

// The joining context of a letter from its own joining and its neighbours' in the word (the
// transparent further marks skipped); a missing neighbour counts as Joining::U. In Unicode's terms:
// joined to the previous letter when that one is right join-causing (JoinsForward), to the next
// when that one is left join-causing (TakesJoin); FormOf then applies rules R2 and R4 to R7.
constexpr std::uint8_t JoinContext(Joining previous, Joining self, Joining next) {
  std::uint8_t context = 0;
  if (JoinsForward(previous)) context |= JoinedToPrevious;
  if (previous == Joining::Lam && self == Joining::Alif) context |= AlifAfterLam;
  if (TakesJoin(next)) context |= JoinedToNext;
  if (self == Joining::Lam && next == Joining::Alif) context |= LamBeforeAlif;
  return context;
}

// A letter that does not join forward never takes a form joined to the next letter, whatever
// follows it: without this a teh marbuta before a letter would pick its empty initial form.
constexpr JoinForm FormOf(std::uint8_t context, Joining self) {
  const std::uint8_t sides =
      JoinsForward(self) ? (JoinedToPrevious | JoinedToNext) : JoinedToPrevious;
  return static_cast<JoinForm>(context & sides);
}

// One pair's contribution to a word: the glyph to draw at the running column and how far the
// running column then moves left.
// A further mark (Kind::FurtherMark, glyph = its sign code) is drawn on the letter before it and
// takes no room. A digit inside the verse ring (Kind::RingDigit) is drawn `extra` columns left of
// the running column, over the ring's middle strokes, which are as wide as its advance. Eight
// bytes: a word's steps are kept and copied by the thousand.
struct GlyphStep {
  enum class Kind : std::uint8_t { Nothing, Letter, Sign, FurtherMark, RingDigit };
  Kind kind = Kind::Nothing;
  std::uint8_t glyph = NoGlyph;  // into the font's letter or sign glyphs, by kind
  std::uint8_t marks = 0;        // the mark field drawn with a letter glyph
  // A letter: the mark glyph drawn in place of its vowel's (the open tanwin), NoGlyph for its own.
  // A ring digit: its inset.
  std::uint8_t extra = NoGlyph;
  std::int32_t advance = 0;
};
static_assert(sizeof(GlyphStep) == 8);

// The step of every pair, from the joining tables and the widths of a font's glyphs.
class GlyphSteps {
 public:
  explicit GlyphSteps(const Font& font);
  // join_state: JoinStateAfter the letter before, or 0 for none.
  GlyphStep Step(std::uint8_t join_state, CodePair pair, std::uint8_t next_code) const;
  // The state of the joining walk after this pair: what the next letter's form reads of it.
  static std::uint8_t JoinStateAfter(CodePair pair);

  // The glyphs that only a font with the extension blocks has; without them the text draws as it
  // did before they came in.
  // A period or comma between two digits: the number's own separator.
  GlyphStep InNumber(std::uint8_t sign_code) const {
    return sign_code == PeriodSign  ? decimal_
           : sign_code == CommaSign ? thousands_
                                    : signs_[sign_code];
  }
  // The verse ring around 1 to MaxRingDigits digits: its two ends, and each digit over the middle.
  bool HasRing() const { return ring_right_.advance > 0; }
  const GlyphStep& RingRight() const { return ring_right_; }
  const GlyphStep& RingLeft() const { return ring_left_; }
  GlyphStep RingDigit(std::uint8_t sign_code) const;
  // The open tanwin's mark glyph for a mark field, or NoGlyph.
  std::uint8_t OpenTanwinGlyph(std::uint8_t marks) const;

 private:
  GlyphStep SignStep(const SignGlyphSet& signs, std::uint8_t sign_code) const;

  bool wasla_ligature_ = false;                    // the font has the lam-wasla ligature
  std::array<std::uint8_t, 256> letter_widths_{};  // by glyph index; NoGlyph takes no room
  std::array<GlyphStep, FieldMask + 1> signs_{};   // by the sign pair's field
  GlyphStep decimal_, thousands_, ring_right_, ring_left_;
  std::int32_t ring_cell_ = 0;
  bool open_tanwin_ = false;
};

// The verse ring holds at most this many digits; a longer number stands beside it.
inline constexpr std::size_t MaxRingDigits = 3;

// Measures and draws the words of one text with one painter and the font it draws with: the glyph
// widths are read once, and a word measured and then drawn is walked once.
class WordLayout {
 public:
  WordLayout(const GlyphPainter& painter, const Font& font);
  // MeasureWordUpTo; the word is kept for DrawMeasured.
  std::int64_t Measure(CodeView word, std::int64_t limit);
  // DrawWordVisible of the word last measured, with the painter's canvas.
  void DrawMeasured(std::int64_t x, std::int64_t y, std::int64_t right_reach) const;
  // DrawWordVisible with the painter's canvas.
  void Draw(CodeView word, std::int64_t x, std::int64_t y, std::int64_t right_reach) const;

 private:
  const GlyphPainter& painter_;
  GlyphSteps steps_;
  CodeView word_;
  std::array<GlyphStep, 32> kept_{};  // the steps of the word, when it has no more
  std::size_t kept_count_ = 0;
  bool kept_whole_ = false;
};

// Each of these with a font, and without one for the default font.

// A pair of a word, given the letter codes of its neighbours in the word (code 0, the sign pair,
// for a missing one).
GlyphStep GlyphStepOf(const Font& font, std::uint8_t previous_code, CodePair pair,
                      std::uint8_t next_code);
GlyphStep GlyphStepOf(std::uint8_t previous_code, CodePair pair, std::uint8_t next_code);
// Pair i (from 0) of the word, with its neighbours inside the word. Further marks are not
// neighbours: the letters on either side of them join as if they were not there.
GlyphStep GlyphStepAt(const Font& font, CodeView word, std::size_t i);
GlyphStep GlyphStepAt(CodeView word, std::size_t i);

// Width in pixels of the word (a CodeText without space pairs); an odd last byte is ignored.
std::int32_t MeasureWord(const Font& font, CodeView word);
std::int32_t MeasureWord(CodeView word);
// MeasureWord when that is at most limit; otherwise some width above limit, found without walking
// the rest of the word.
std::int64_t MeasureWordUpTo(const Font& font, CodeView word, std::int64_t limit);
std::int64_t MeasureWordUpTo(CodeView word, std::int64_t limit);
// The same with steps made once, for measuring many words.
std::int64_t MeasureWordUpTo(const GlyphSteps& steps, CodeView word, std::int64_t limit);
// Draws the word from column x leftwards; y is the top row of the text line.
void DrawWord(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y, CodeView word);
void DrawWord(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView word);
// DrawWord that stops as soon as nothing more of the word can reach the canvas: no glyph drawn at
// column c inks a column right of c + right_reach. The pixels are DrawWord's.
void DrawWordVisible(Bitmap& canvas, const Font& font, std::int32_t x, std::int32_t y,
                     CodeView word, std::int32_t right_reach);
void DrawWordVisible(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView word,
                     std::int32_t right_reach);

}  // namespace sulam
