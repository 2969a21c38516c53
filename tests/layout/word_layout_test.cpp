#include "layout/word_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/painter.h"
#include "test_font.h"

namespace sulam {
namespace {

using testing::Codes;
using testing::Drawn;
using testing::DrawnGlyphs;
using testing::Letter;
using testing::Sign;

constexpr std::uint8_t B = 8, D = 14, R = 16, L = Lam, M = 30, W = 33, T = TehMarbuta;
constexpr std::uint8_t A = Alif;

// Widths chosen so that every glyph a case could pick moves the next glyph differently.
class WordLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glyphs_ = testing::IdentityGlyphs({{0, 4},  // the space's glyph
                                       {6, 3},
                                       {7, 5},  // alif isolated, final
                                       {14, 6},
                                       {15, 7},  // b isolated/final, initial/medial
                                       {26, 2},  // d
                                       {54, 8},
                                       {55, 9},  // lam isolated/final, initial/medial
                                       {56, 10},
                                       {57, 11},  // m isolated/final, initial/medial
                                       {70, 12},  // T
                                       {83, 2},
                                       {84, 1}},  // lam-alif isolated, joined
                                      {{10, 6}, {7, 4}});
    glyphs_.letters[0].Anchor = 1;  // the alif's marks go to x - 4 + 1 on glyph 0
    glyphs_.letters[7].Anchor = 3;  // and would go to x - 5 + 3 on its own glyph
    font_ = Font(glyphs_);
  }

  std::vector<Drawn> Draw(const CodeText& word, int x = 80) {
    canvas_ = Bitmap(100, 40);
    DrawWord(canvas_, font_, x, 0, word);
    return DrawnGlyphs(canvas_, 0);
  }

  GlyphFont glyphs_;  // what font_ is made of
  Font font_;
  Bitmap canvas_;
};

TEST_F(WordLayoutTest, JoiningFormsAndAdvances) {
  struct Case {
    const char* name;
    CodeText word;
    std::vector<Drawn> drawn;  // from x = 80
    int width;
  };
  const std::vector<Case> cases = {
      {"empty", "", {}, 0},
      {"odd trailing byte", Codes({Letter(B)}) + '\x88', {{'L', 14, 80}}, 6},
      {"single letter isolated", Codes({Letter(B)}), {{'L', 14, 80}}, 6},
      {"b b: initial then final",
       Codes({Letter(B), Letter(B)}),
       {{'L', 15, 80}, {'L', 14, 73}},
       13},
      {"b b b: medial between",
       Codes({Letter(B), Letter(B), Letter(B)}),
       {{'L', 15, 80}, {'L', 15, 73}, {'L', 14, 66}},
       20},
      {"l @: ligature at the lam, glyph 0 at the alif, advances of glyphs 55 and 7",
       Codes({Letter(L), Letter(A)}),
       {{'L', 83, 80}, {'L', 0, 71}},
       14},
      {"b l @ m: joined ligature, m starts afresh",
       Codes({Letter(B), Letter(L), Letter(A), Letter(M)}),
       {{'L', 15, 80}, {'L', 84, 73}, {'L', 0, 64}, {'L', 56, 59}},
       31},
      {"a sign between lam and alif: no ligature",
       Codes({Letter(L), Sign(1), Letter(A)}),
       {{'L', 54, 80}, {'S', 10, 72}, {'L', 6, 66}},
       17},
      {"letter after a sign is not joined back",
       Codes({Letter(B), Sign(55), Letter(B)}),
       {{'L', 14, 80}, {'S', 7, 74}, {'L', 14, 70}},
       16},
      {"letter before hamza is not joined forward",
       Codes({Letter(B), Letter(1)}),
       {{'L', 14, 80}, {'L', 1, 74}},
       9},
      {"after d, r, w or an alif a new group starts",
       Codes({Letter(D), Letter(B), Letter(R), Letter(B), Letter(W), Letter(B), Letter(A),
              Letter(B)}),
       {{'L', 26, 80},
        {'L', 15, 78},
        {'L', 28, 71},
        {'L', 15, 68},
        {'L', 63, 61},
        {'L', 15, 58},
        {'L', 7, 51},
        {'L', 14, 46}},
       40},
      {"T b: the T is drawn, the b is not joined to it",
       Codes({Letter(T), Letter(B)}),
       {{'L', 70, 80}, {'L', 14, 68}},
       18},
      {"b T: the T takes its final form",
       Codes({Letter(B), Letter(T)}),
       {{'L', 15, 80}, {'L', 70, 73}},
       19},
      {"b T b: the T joins back only",
       Codes({Letter(B), Letter(T), Letter(B)}),
       {{'L', 15, 80}, {'L', 70, 73}, {'L', 14, 61}},
       25},
      {"signs: '.' glyph 10, '7' glyph 7, '0' glyph 0, space letter glyph 0",
       Codes({Sign(1), Sign(55), Sign(48), Sign(SpaceSign)}),
       {{'S', 10, 80}, {'S', 7, 74}, {'S', 0, 70}, {'L', 0, 65}},
       19},
      {"b, a further mark, b: the mark takes no room and parts nothing",
       Codes({Letter(B, 1), Sign(31), Sign(32), Letter(B)}),
       {{'L', 15, 80}, {'L', 14, 73}},
       13},
      {"the new signs draw the extension glyphs: '^[' 40, '^_' 46, '^=' 47",
       Codes({Sign(41), Sign(47), Sign(58)}),
       {{'S', 40, 80}, {'S', 46, 75}, {'S', 47, 70}},
       15},
      {"sign codes without a glyph draw nothing and take no room",
       Codes({Sign(59), Sign(63), Sign(1)}),
       {{'S', 10, 80}},
       6},
      {"letter bytes above the last code draw nothing and take no room",
       std::string("\xAA\xC0\xFF\xC0", 4) + Codes({Letter(B)}),
       {{'L', 14, 80}},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Draw(c.word), c.drawn);
    EXPECT_EQ(MeasureWord(font_, c.word), c.width);
  }
}

// What the pairs around a sign or letter change: a period or comma inside a number, the verse ring
// around the digits typed right after "^N", and lam before a wasla; and a font without the
// extension glyphs, which draws all of them as before.
TEST_F(WordLayoutTest, NumbersTheVerseRingAndTheWaslaLigature) {
  glyphs_.signs[VerseRingMiddleGlyph].Width = 9;  // digits (5 wide) stand 2 columns in
  font_ = Font(glyphs_);
  struct Case {
    const char* name;
    CodeText word;
    std::vector<Drawn> drawn;  // from x = 80
    int width;
  };
  const std::vector<Case> cases = {
      {"a period between digits is the decimal separator, one after them the full stop",
       Codes({Sign(49), Sign(PeriodSign), Sign(50), Sign(PeriodSign)}),
       {{'S', 1, 80}, {'S', DecimalSeparatorGlyph, 75}, {'S', 2, 70}, {'S', 10, 65}},
       21},
      {"a comma between digits is the thousands separator, one before them the comma",
       Codes({Sign(CommaSign), Sign(49), Sign(CommaSign), Sign(48)}),
       {{'S', 11, 80}, {'S', 1, 75}, {'S', ThousandsSeparatorGlyph, 70}, {'S', 0, 65}},
       20},
      {"^N right before two digits: the ring's ends around them, each over the middle strokes",
       Codes({Sign(VerseSign), Sign(49), Sign(50)}),
       {{'S', VerseRingRightGlyph, 80},
        {'S', VerseRingMiddleGlyph, 75},
        {'S', 1, 73},
        {'S', VerseRingMiddleGlyph, 66},
        {'S', 2, 64},
        {'S', VerseRingLeftGlyph, 57}},
       28},
      {"three digits still go inside",
       Codes({Sign(VerseSign), Sign(49), Sign(49), Sign(49)}),
       {{'S', VerseRingRightGlyph, 80},
        {'S', VerseRingMiddleGlyph, 75},
        {'S', 1, 73},
        {'S', VerseRingMiddleGlyph, 66},
        {'S', 1, 64},
        {'S', VerseRingMiddleGlyph, 57},
        {'S', 1, 55},
        {'S', VerseRingLeftGlyph, 48}},
       37},
      {"four digits stand beside the ring, as before",
       Codes({Sign(VerseSign), Sign(49), Sign(49), Sign(49), Sign(49)}),
       {{'S', 38, 80}, {'S', 1, 75}, {'S', 1, 70}, {'S', 1, 65}, {'S', 1, 60}},
       25},
      {"a number with a separator stands beside the ring",
       Codes({Sign(VerseSign), Sign(49), Sign(PeriodSign), Sign(49)}),
       {{'S', 38, 80}, {'S', 1, 75}, {'S', DecimalSeparatorGlyph, 70}, {'S', 1, 65}},
       20},
      {"digits before ^N keep their place beside it",
       Codes({Sign(49), Sign(VerseSign)}),
       {{'S', 1, 80}, {'S', 38, 75}},
       10},
      {"lam before a wasla: the ligature, the wasla's marks on glyph 0",
       Codes({Letter(L), Letter(Wasla)}),
       {{'L', LamWaslaIsolatedGlyph, 80}, {'L', 0, 71}},
       12},
      {"joined on the right, the final ligature",
       Codes({Letter(B), Letter(L), Letter(Wasla)}),
       {{'L', 15, 80}, {'L', LamWaslaFinalGlyph, 73}, {'L', 0, 64}},
       19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Draw(c.word), c.drawn);
    EXPECT_EQ(MeasureWord(font_, c.word), c.width);
  }

  // A font of the base blocks only: the extension glyphs are empty.
  glyphs_.letters[LamWaslaIsolatedGlyph] = glyphs_.letters[LamWaslaFinalGlyph] = {};
  for (std::uint8_t glyph : {DecimalSeparatorGlyph, VerseRingRightGlyph}) glyphs_.signs[glyph] = {};
  font_ = Font(glyphs_);
  EXPECT_EQ(Draw(Codes({Sign(49), Sign(PeriodSign), Sign(50)})),
            (std::vector<Drawn>{{'S', 1, 80}, {'S', 10, 75}, {'S', 2, 69}}));
  EXPECT_EQ(Draw(Codes({Sign(VerseSign), Sign(49)})),
            (std::vector<Drawn>{{'S', 38, 80}, {'S', 1, 75}}));
  EXPECT_EQ(Draw(Codes({Letter(L), Letter(Wasla)})),
            (std::vector<Drawn>{{'L', 55, 80}, {'L', 73, 71}}));
}

// "^-" after a tanwin draws the open tanwin's glyph where the tanwin's own would go; without the
// extension glyphs, the ordinary one.
TEST_F(WordLayoutTest, TheOpenTanwinHasItsOwnGlyph) {
  constexpr std::uint8_t Dammatan = 6, Kasratan = 7;
  glyphs_.marks[OpenDammatanGlyph] = TMarkGlyph{1, 5, {0x08}};   // row 3: 4 rows above the usual
  glyphs_.marks[OpenKasratanGlyph] = TMarkGlyph{1, 0, {0x800}};  // row 11: 3 rows below the usual
  font_ = Font(glyphs_);
  // Glyph 14 at 80 (6 wide, anchor 1) has its marks in column 75, above on row 10, below on 30.
  Draw(Codes({Letter(B, Dammatan), Sign(OpenTanwinSign)}));
  EXPECT_TRUE(canvas_.IsBlack(75, 6));
  EXPECT_FALSE(canvas_.IsBlack(75, 10));
  Draw(Codes({Letter(B, Dammatan)}));
  EXPECT_TRUE(canvas_.IsBlack(75, 10));
  // Among other further marks, before a letter (glyph 15, 7 wide: column 74).
  Draw(Codes({Letter(B, Kasratan), Sign(AttachedHighMeem), Sign(OpenTanwinSign), Letter(B)}));
  EXPECT_TRUE(canvas_.IsBlack(74, 33));
  EXPECT_FALSE(canvas_.IsBlack(74, 30));
  glyphs_.marks[OpenFathatanGlyph] = {};
  font_ = Font(glyphs_);
  Draw(Codes({Letter(B, Dammatan), Sign(OpenTanwinSign)}));
  EXPECT_TRUE(canvas_.IsBlack(75, 10)) << "a font without the open forms draws the ordinary one";
}

TEST_F(WordLayoutTest, MarksOfAnAlifAfterLamArePlacedByGlyph0) {
  constexpr std::uint8_t Fatha = 1;
  Draw(Codes({Letter(L, Fatha), Letter(A, Fatha)}));
  // The lam's mark on the ligature (83: 2 wide, anchor 1): column 80 - 2 + 1, upper row 10.
  EXPECT_TRUE(canvas_.IsBlack(79, 10));
  // The alif's own column is 80 - 9 = 71; glyph 0 puts its mark at 71 - 4 + 1, not at 71 - 5 + 3.
  EXPECT_TRUE(canvas_.IsBlack(68, 10));
  EXPECT_FALSE(canvas_.IsBlack(69, 10));
}

TEST_F(WordLayoutTest, MarkFieldReachesThePainter) {
  constexpr std::uint8_t Kasra = 3;
  Draw(Codes({Letter(B, DoubledBit | Kasra | TildeBit)}));
  // Glyph 14 at 80 is 6 wide with anchor 1: marks in column 75. Doubled sign row 10, tilde a
  // blank row above it at row 8 (the kasra goes below, at row 30, and does not lift the tilde).
  EXPECT_TRUE(canvas_.IsBlack(75, 10));
  EXPECT_FALSE(canvas_.IsBlack(75, 9));
  EXPECT_TRUE(canvas_.IsBlack(75, 8));
  EXPECT_TRUE(canvas_.IsBlack(75, 30));
}

TEST(JoinContextTest, FlagsAndForms) {
  struct Case {
    Joining previous, self, next;
    std::uint8_t context;
    JoinForm form;
  };
  constexpr Case cases[] = {
      {Joining::U, Joining::D, Joining::U, 0, Isolated},
      {Joining::U, Joining::D, Joining::D, 1, Initial},
      {Joining::D, Joining::D, Joining::U, 2, Final},
      {Joining::D, Joining::D, Joining::R, 3, Medial},
      {Joining::D, Joining::Lam, Joining::Alif, 2 + 1 + 4, Medial},
      {Joining::Lam, Joining::Alif, Joining::D, 2 + 8 + 1, Final},
      {Joining::U, Joining::Lam, Joining::Alif, 1 + 4, Initial},
      {Joining::R, Joining::D, Joining::U, 0, Isolated},
      // A letter that does not join forward keeps only the join to the previous letter.
      {Joining::U, Joining::R, Joining::D, 1, Isolated},
      {Joining::D, Joining::R, Joining::D, 3, Final},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinContext(c.previous, c.self, c.next), c.context);
    EXPECT_EQ(FormOf(c.context, c.self), c.form);
  }
}

TEST(JoinTablesTest, NoLetterThatCanBeReachedMapsToNoGlyph) {
  // Forms joined to the next letter are only taken by letters that join forward; every form a
  // letter can take names a glyph, so no letter of a word vanishes.
  for (int code = 1; code <= LastLetterCode; ++code) {
    const Joining j = JoiningOf(static_cast<std::uint8_t>(code));
    for (int context = 0; context < 4; ++context) {
      EXPECT_NE(JoinForms[code][FormOf(static_cast<std::uint8_t>(context), j)], NoGlyph) << code;
    }
  }
  EXPECT_EQ(SignGlyphOf(1), 10);
  EXPECT_EQ(SignGlyphOf(30), 39);
  EXPECT_EQ(SignGlyphOf(31), NoGlyph);
  EXPECT_EQ(SignGlyphOf(41), LeftSquareBracketGlyph);
  EXPECT_EQ(SignGlyphOf(47), EmDashGlyph);
  EXPECT_EQ(SignGlyphOf(48), 0);
  EXPECT_EQ(SignGlyphOf(57), 9);
  EXPECT_EQ(SignGlyphOf(58), EnDashGlyph);
  EXPECT_EQ(SignGlyphOf(59), NoGlyph);
  EXPECT_EQ(SignGlyphOf(64), NoGlyph);
}

}  // namespace
}  // namespace sulam
