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
    GlyphFont glyphs = testing::IdentityGlyphs({{0, 4},  // the space's glyph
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
    glyphs.letters[0].Anchor = 1;  // the alif's marks go to x - 4 + 1 on glyph 0
    glyphs.letters[7].Anchor = 3;  // and would go to x - 5 + 3 on its own glyph
    font_ = Font(glyphs);
  }

  std::vector<Drawn> Draw(const CodeText& word, int x = 80) {
    canvas_ = Bitmap(100, 40);
    DrawWord(canvas_, font_, x, 0, word);
    return DrawnGlyphs(canvas_, 0);
  }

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
      {"sign codes without a glyph draw nothing and take no room",
       Codes({Sign(41), Sign(47), Sign(58), Sign(63), Sign(1)}),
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
  // Glyph 14 at 80 is 6 wide with anchor 1: marks in column 75. Doubled sign row 10, tilde above
  // it at row 9 (the kasra goes below, at row 30, and does not lift the tilde).
  EXPECT_TRUE(canvas_.IsBlack(75, 10));
  EXPECT_TRUE(canvas_.IsBlack(75, 9));
  EXPECT_TRUE(canvas_.IsBlack(75, 30));
}

TEST(JoinContextTest, FlagsAndForms) {
  struct Case {
    Joining previous, self, next;
    std::uint8_t context;
    JoinForm form;
  };
  constexpr Case cases[] = {
      {Joining::None, Joining::Dual, Joining::None, 0, Isolated},
      {Joining::None, Joining::Dual, Joining::Dual, 1, Initial},
      {Joining::Dual, Joining::Dual, Joining::None, 2, Final},
      {Joining::Dual, Joining::Dual, Joining::Back, 3, Medial},
      {Joining::Dual, Joining::Lam, Joining::Alif, 2 + 1 + 4, Medial},
      {Joining::Lam, Joining::Alif, Joining::Dual, 2 + 8 + 1, Final},
      {Joining::None, Joining::Lam, Joining::Alif, 1 + 4, Initial},
      {Joining::Back, Joining::Dual, Joining::None, 0, Isolated},
      // A letter that does not join forward keeps only the join to the previous letter.
      {Joining::None, Joining::Back, Joining::Dual, 1, Isolated},
      {Joining::Dual, Joining::Back, Joining::Dual, 3, Final},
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
  EXPECT_EQ(SignGlyphOf(47), NoGlyph);
  EXPECT_EQ(SignGlyphOf(48), 0);
  EXPECT_EQ(SignGlyphOf(57), 9);
  EXPECT_EQ(SignGlyphOf(58), NoGlyph);
}

}  // namespace
}  // namespace sulam
