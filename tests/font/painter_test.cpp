#include "font/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <string>
#include <vector>

#include "font/glyphs.h"
#include "font/painter_geometry.h"
#include "translit/codetext.h"

namespace sulam {
namespace {

// Glyph columns from a picture drawn as in the font file: one string per row from `first_row`
// down, the leftmost character being the glyph's leftmost (highest) column, "@" for ink.
template <std::size_t N>
std::uint8_t FillColumns(std::array<std::uint16_t, N>& columns, int first_row,
                         const std::vector<std::string>& rows) {
  columns.fill(0);
  const std::size_t width = rows.empty() ? 0 : rows[0].size();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t p = 0; p < width; ++p) {
      if (rows[r][p] == '@') columns[width - 1 - p] |= std::uint16_t(1u << (first_row + r));
    }
  }
  return static_cast<std::uint8_t>(width);
}

// The canvas rows [top, bottom) as text, "@" black, "." white.
std::string Picture(const Bitmap& b, int top, int bottom) {
  std::string out;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < b.Width(); ++x) out += b.IsBlack(x, y) ? '@' : '.';
    out += '\n';
  }
  return out;
}

int BlackCount(const Bitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.IsBlack(x, y);
  return n;
}

// The painter's tests set glyphs by hand in glyphs_ and draw them on target_ (canvas_ unless
// told) with a font made of the glyphs as they are at the time.
class PainterTest : public ::testing::Test {
 protected:
  void SetMark(std::uint8_t k, int first_row, const std::vector<std::string>& rows) {
    TMarkGlyph& m = glyphs_.marks[k];
    m.Width = FillColumns(m.Columns, first_row, rows);
    std::uint16_t ink = 0;
    for (auto c : m.Columns) ink |= c;
    const int top = ink ? std::countr_zero(ink) : 8;
    m.Rise = static_cast<std::uint8_t>(top <= 8 ? 8 - top : 0);
  }
  // The letter glyph of the font's worked example: Width 4, Anchor 2, Top 10, Bottom 2.
  void SetExampleLetter(std::uint8_t k, bool raised = false) {
    TLetterGlyph& l = glyphs_.letters[k];
    l = {};
    l.Width = 4;
    l.Anchor = 2;
    l.Top = 10;
    l.Bottom = 2;
    l.Raised = raised;
    l.Columns = {0x1C00, 0x1000, 0x5000, 0x1C00};
  }
  // The marks of the worked example.
  void SetExampleMarks() {
    SetMark(0, 6, {"@@@", "@@@"});             // above, Rise 2
    SetMark(2, 8, {"@@@", "@@@"});             // below, Rise 0
    SetMark(15, 4, {"@@", "@@", "@@", "@@"});  // doubled-letter sign, Rise 4
    SetMark(16, 7, {"@"});                     // tilde sign, Rise 1
  }
  // A painter of the glyphs as set now; the fonts made stay alive with the fixture.
  GlyphPainter Painter(Bitmap& canvas) {
    if (fonts_.empty() || !(fonts_.back().Glyphs() == glyphs_)) fonts_.emplace_back(glyphs_);
    return GlyphPainter(canvas, fonts_.back());
  }
  void DrawLetterGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph, std::uint8_t marks) {
    Painter(*target_).Letter(x, y, glyph, marks);
  }
  void DrawMarkGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph) {
    Painter(*target_).Mark(x, y, glyph);
  }
  void DrawSignGlyph(std::int32_t x, std::int32_t y, int glyph) {
    Painter(*target_).Sign(x, y, glyph);
  }

  GlyphFont glyphs_;
  Bitmap canvas_{8, 34};
  Bitmap* target_ = &canvas_;
  std::vector<Font> fonts_;
};

// The letter of the worked example at x = 5, y = 0, with its marks; rows 12 to 29.
TEST_F(PainterTest, WorkedExamplePixelForPixel) {
  SetExampleLetter(1);
  SetExampleMarks();
  struct Case {
    std::uint8_t marks;
    const char* rows_12_to_29;
  };
  const Case cases[] = {
      {0,
       "........\n........\n"
       "........\n........\n........\n........\n........\n........\n........\n........\n"
       "..@..@..\n..@..@..\n..@@@@..\n........\n...@....\n........\n........\n........\n"},
      {1,  // fatha: rows 6 and 7 on y + 19 and y + 20, centred on the anchor column x - 2
       "........\n........\n"
       "........\n........\n........\n........\n........\n..@@@...\n..@@@...\n........\n"
       "..@..@..\n..@..@..\n..@@@@..\n........\n...@....\n........\n........\n........\n"},
      {3,  // kasra: rows 8 and 9 on y + 28 and y + 29
       "........\n........\n"
       "........\n........\n........\n........\n........\n........\n........\n........\n"
       "..@..@..\n..@..@..\n..@@@@..\n........\n...@....\n........\n..@@@...\n..@@@...\n"},
      {1 | DoubledBit,  // shadda on y + 17..20 in x - 1, x - 2; a blank row; fatha on y + 14, 15
       "........\n........\n"
       "..@@@...\n..@@@...\n........\n...@@...\n...@@...\n...@@...\n...@@...\n........\n"
       "..@..@..\n..@..@..\n..@@@@..\n........\n...@....\n........\n........\n........\n"},
      {1 | DoubledBit | TildeBit,  // the tilde a blank row above the fatha, on y + 12
       "...@....\n........\n"
       "..@@@...\n..@@@...\n........\n...@@...\n...@@...\n...@@...\n...@@...\n........\n"
       "..@..@..\n..@..@..\n..@@@@..\n........\n...@....\n........\n........\n........\n"},
      {3 | TildeBit,  // the kasra below leaves the tilde where it would be alone: y + 20
       "........\n........\n"
       "........\n........\n........\n........\n........\n........\n...@....\n........\n"
       "..@..@..\n..@..@..\n..@@@@..\n........\n...@....\n........\n..@@@...\n..@@@...\n"},
  };
  for (const Case& c : cases) {
    canvas_.FillWhite();
    DrawLetterGlyph(5, 0, 1, c.marks);
    EXPECT_EQ(Picture(canvas_, 12, 30), c.rows_12_to_29) << "marks " << int(c.marks);
    const std::string expected = c.rows_12_to_29;
    EXPECT_EQ(BlackCount(canvas_), std::count(expected.begin(), expected.end(), '@'))
        << "ink outside rows 12..29, marks " << int(c.marks);
  }
}

// Further marks stand on top of the letter's own marks and of each other, a blank row between, or
// hang under its mark below with one row between; a letter glyph read as a mark is drawn the same
// way.
TEST_F(PainterTest, FurtherMarksStackOnTheLettersOwnMarks) {
  SetExampleLetter(1);
  SetExampleMarks();
  glyphs_.letters[2].Width = 3;  // a letter glyph whose ink is the fatha's, read as a mark
  glyphs_.letters[2].Columns = {0x00C0, 0x00C0, 0x00C0};
  const GlyphPainter painter = Painter(canvas_);
  canvas_.FillWhite();
  DrawLetterGlyph(5, 0, 1, 1);  // fatha on y + 19, 20
  FurtherMarkStack stack;
  painter.FurtherMark(5, 0, 1, 1, /*from_letters=*/false, 0, /*below=*/false, stack);  // y + 16, 17
  painter.FurtherMark(5, 0, 1, 1, /*from_letters=*/true, 2, /*below=*/false, stack);   // y + 13, 14
  EXPECT_EQ(Picture(canvas_, 12, 30),
            "........\n..@@@...\n..@@@...\n........\n..@@@...\n..@@@...\n........\n..@@@...\n"
            "..@@@...\n........\n"
            "..@..@..\n..@..@..\n..@@@@..\n........\n...@....\n........\n........\n........\n");
  EXPECT_EQ(stack.above, 6);

  canvas_.FillWhite();
  DrawLetterGlyph(5, 0, 1, 3);  // kasra on y + 28, 29
  stack = {};
  painter.FurtherMark(5, 0, 1, 3, /*from_letters=*/false, 2, /*below=*/true, stack);
  EXPECT_EQ(Picture(canvas_, 28, 34),
            "..@@@...\n..@@@...\n........\n..@@@...\n..@@@...\n........\n");
}

TEST_F(PainterTest, RaisedLetterAndItsMarksLandTwoRowsHigher) {
  SetExampleLetter(1, false);
  SetExampleLetter(2, true);
  SetExampleMarks();
  SetMark(6, 9, {"@"});
  for (std::uint8_t marks : {0, 1, 3, 7, 1 | DoubledBit | TildeBit, 3 | DoubledBit | TildeBit}) {
    Bitmap plain(8, 40), raised(8, 40);
    target_ = &plain;
    DrawLetterGlyph(5, 3, 1, marks);
    target_ = &raised;
    DrawLetterGlyph(5, 5, 2, marks);
    EXPECT_EQ(Picture(plain, 0, 40), Picture(raised, 0, 40)) << "marks " << int(marks);
    EXPECT_GT(BlackCount(plain), 0);
  }
}

TEST_F(PainterTest, NoGlyphAndIndicesOutsideTheSetsDrawNothing) {
  for (int glyph = 0; glyph < LetterGlyphCount; ++glyph)
    SetExampleLetter(static_cast<std::uint8_t>(glyph));
  SetExampleMarks();
  for (auto& s : glyphs_.signs) {
    s.Width = 3;
    s.Columns.fill(0xFFFF);
  }
  for (int glyph : {LetterGlyphCount, LetterGlyphCount + 1, 200, 254, 255}) {
    for (int marks = 0; marks < 256; ++marks) {
      DrawLetterGlyph(5, 0, static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(marks));
    }
  }
  for (int glyph : {-1, SignGlyphCount, SignGlyphCount + 1, 255, INT_MIN, INT_MAX})
    DrawSignGlyph(5, 0, glyph);
  for (int glyph : {MarkGlyphCount, MarkGlyphCount + 1, 255})
    DrawMarkGlyph(5, 20, static_cast<std::uint8_t>(glyph));
  EXPECT_EQ(BlackCount(canvas_), 0);
  // ...while the last index of each set does draw.
  DrawLetterGlyph(5, 0, LetterGlyphCount - 1, 0);
  DrawSignGlyph(5, 0, SignGlyphCount - 1);
  DrawMarkGlyph(5, 20, 15);
  EXPECT_GT(BlackCount(canvas_), 0);
}

// Every mark glyph one column wide with one ink row, so the row it lands on is its reference row
// minus 7 plus that ink row; glyphs told apart by their ink row.
TEST_F(PainterTest, MarksStackAndPlaceByTheTable) {
  TLetterGlyph& l = glyphs_.letters[3];
  l.Width = 5;
  l.Anchor = 3;  // anchor column x - 2
  l.Top = 4;     // upper reference row y + 12 + 4 - 2 = y + 14
  l.Bottom = 3;  // lower reference row y + 12 + 18 - 3 = y + 27
  struct Case {
    std::uint8_t marks;
    std::vector<int> rows;  // ink rows in the anchor column, top down
  };
  // Upper marks: glyph 15 Rise 3 (ink row 5), vowel glyphs Rise 2 (ink row 6), glyph 16 Rise 1
  // (ink row 7). Lower marks: ink row 9, one row below the lower reference row.
  for (const MarkOfCode& mark : MarkCodeGlyphs) {
    if (mark.place != MarkPlace::None)
      SetMark(mark.glyph, mark.place == MarkPlace::Below ? 9 : 6, {"@"});
  }
  SetMark(15, 5, {"@"});
  SetMark(16, 7, {"@"});
  const Case cases[] = {
      {0, {}},
      {1, {14 - 1}},             // vowel alone: ink row 6 on u - 1
      {8, {14 - 1}},             // code 8 (sukun): glyph 7, above
      {1 | 64 | 128, {14 - 1}},  // bits 6 and 7 change nothing
      {DoubledBit, {14 - 2}},    // glyph 15's row 5 on u - 2
      {TildeBit, {14}},          // glyph 16's row 7 on u
      // Each lifts the next by its Rise and a blank row: 16 on u-4-3, 1 on u-4.
      {2 | DoubledBit | TildeBit, {14 - 4 - 3, 14 - 4 - 1, 14 - 2}},
      {3, {27 + 1}},  // below: row 9 on the lower reference row + 1
      {3 | DoubledBit, {14 - 2, 27 + 1}},
      {7 | TildeBit, {14, 27 + 1}},  // a lower mark does not lift the tilde
      {15 | DoubledBit | TildeBit, {14 - 4, 14 - 2, 27 + 1}},
  };
  for (const Case& c : cases) {
    Bitmap b(8, 40);
    target_ = &b;
    DrawLetterGlyph(6, 0, 3, c.marks);
    std::vector<int> rows;
    for (int y = 0; y < 40; ++y)
      if (b.IsBlack(4, y)) rows.push_back(y);
    EXPECT_EQ(rows, c.rows) << "marks " << int(c.marks);
    EXPECT_EQ(BlackCount(b), static_cast<int>(c.rows.size())) << "marks " << int(c.marks);
  }
}

TEST_F(PainterTest, MarksCentreOnTheAnchorColumnByTheirWidth) {
  SetMark(0, 7, {"@@@@"});  // width 4 on anchor A covers A - 1 .. A + 2
  SetMark(3, 7, {"@@@"});   // width 3 centred
  struct Case {
    std::uint8_t anchor;
    std::uint8_t code;
    const char* row;  // canvas row y + 12 - 2 (Top 0), columns 0..11
  };
  const Case cases[] = {
      {3, 1, ".....@@@@..."},  // anchor column x - 5 + 3 = 6 (x = 8, width 5)
      {3, 4, ".....@@@...."},
      {0, 4, "..@@@......."},  // Anchor 0: centred on x - Width = 3, just left of the letter
  };
  for (const Case& c : cases) {
    glyphs_.letters[4] = {};
    glyphs_.letters[4].Width = 5;
    glyphs_.letters[4].Anchor = c.anchor;
    Bitmap b(12, 30);
    target_ = &b;
    DrawLetterGlyph(8, 0, 4, c.code);
    EXPECT_EQ(Picture(b, 10, 11), std::string(c.row) + "\n");
    EXPECT_EQ(BlackCount(b), 4 - (c.code == 4));
  }
}

// A mark is drawn by its Rise alone: a Rise 0 mark placed above hangs into the letter, a mark
// with ink above row 8 placed below grows upwards; a mark without ink draws nothing.
TEST_F(PainterTest, MarkDirectionFollowsRise) {
  SetMark(0, 8, {"@"});  // Rise 0, placed above: hangs from u = y + 10
  SetMark(2, 5, {"@"});  // Rise 3, placed below: stands on y + 28
  SetMark(1, 0, {});     // no ink, Rise 0
  glyphs_.marks[1].Width = 1;
  glyphs_.letters[5].Width = 1;
  glyphs_.letters[5].Anchor = 1;
  DrawLetterGlyph(5, 0, 5, 1);
  DrawLetterGlyph(5, 0, 5, 3);
  DrawLetterGlyph(5, 0, 5, 2 | TildeBit);
  std::vector<int> rows;
  for (int y = 0; y < 34; ++y)
    if (canvas_.IsBlack(5, y)) rows.push_back(y);
  EXPECT_EQ(rows, (std::vector<int>{10, 30 - 7 + 5}));
  EXPECT_EQ(BlackCount(canvas_), 2);
}

// A Rise above 8 (only possible when the set is filled by hand) draws rows 0..7 and stacks by 8
// and the blank row.
TEST_F(PainterTest, OversizedRiseIsTreatedAsEight) {
  SetMark(15, 0, {"@"});
  glyphs_.marks[15].Rise = 250;
  SetMark(16, 7, {"@"});
  glyphs_.letters[6].Width = 1;
  glyphs_.letters[6].Anchor = 1;
  glyphs_.letters[6].Top = 12;  // u = y + 22
  DrawLetterGlyph(5, 0, 6, DoubledBit | TildeBit);
  std::vector<int> rows;
  for (int y = 0; y < 34; ++y)
    if (canvas_.IsBlack(5, y)) rows.push_back(y);
  EXPECT_EQ(rows, (std::vector<int>{22 - 9, 22 - 7}));
}

TEST_F(PainterTest, SignRowZeroLandsOnYPlusTen) {
  glyphs_.signs[7].Width = 2;
  glyphs_.signs[7].Columns[1] = 0x0001;
  glyphs_.signs[7].Columns[0] = 0x8000;
  DrawSignGlyph(5, 3, 7);
  EXPECT_TRUE(canvas_.IsBlack(4, 13));
  EXPECT_TRUE(canvas_.IsBlack(5, 28));
  EXPECT_EQ(BlackCount(canvas_), 2);
}

// The painter sets exactly the pixels a pixel-by-pixel loop would, wherever the glyph
// lies against the four edges, and nothing far outside the canvas wraps around.
TEST_F(PainterTest, ClipsAtAllFourEdges) {
  glyphs_.signs[0].Width = SignGlyphColumns;
  for (std::size_t i = 0; i < SignGlyphColumns; ++i)
    glyphs_.signs[0].Columns[i] = static_cast<std::uint16_t>(0xA5C3u ^ (i * 0x1111u));
  const std::int32_t positions[][2] = {
      // clang-format off
      {0, -10},  {5, -20},   {16, -24},  {-1, 0},    {30, 0},   {33, 4},  {40, 4},  {10, 8},
      {10, 12},  {10, 23},   {10, 24},   {-5, 20},   {35, 20},  {0, -26}, {20, -25},
      {INT32_MIN, 0}, {INT32_MAX, 0}, {10, INT32_MIN}, {10, INT32_MAX}, {INT32_MAX, INT32_MAX},
      // clang-format on
      {INT32_MIN, INT32_MIN},
  };
  for (const auto& p : positions) {
    Bitmap fast(20, 30), slow(20, 30);
    target_ = &fast;
    DrawSignGlyph(p[0], p[1], 0);
    for (std::int64_t i = 0; i < SignGlyphColumns; ++i)
      for (int j = 0; j < 16; ++j) {
        const std::int64_t x = std::int64_t{p[0]} - i, y = std::int64_t{p[1]} + 10 + j;
        if ((glyphs_.signs[0].Columns[i] >> j & 1) && x >= 0 && x < 20 && y >= 0 && y < 30)
          slow.SetBlack(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
      }
    EXPECT_EQ(Picture(fast, 0, 30), Picture(slow, 0, 30)) << p[0] << "," << p[1];
    // The padding bits at the end of each row stay white too.
    const auto bytes = static_cast<std::size_t>(fast.Stride()) * fast.Height();
    EXPECT_TRUE(std::equal(fast.Data(), fast.Data() + bytes, slow.Data())) << p[0] << "," << p[1];
  }
  // One pixel on and just off each edge.
  Bitmap b(20, 30);
  for (auto [x, y] : {std::pair{0, 0}, {19, 29}, {-1, 5}, {20, 5}, {5, -1}, {5, 30}})
    b.OrRow(x, y, 1);
  EXPECT_EQ(BlackCount(b), 2);
  EXPECT_TRUE(b.IsBlack(0, 0));
  EXPECT_TRUE(b.IsBlack(19, 29));
}

// A run of pixels ORed in at once sets exactly what SetBlack pixel by pixel would, at every offset
// against both edges and across byte boundaries, and never touches the row padding.
TEST(BitmapRows, OrRowAndOrBlockMatchPixelByPixel) {
  const std::uint64_t runs[] = {1, 0x8000000000000001ull, 0xFFFFFFFFFFFFFFFFull,
                                0x0123456789ABCDEFull};
  for (const std::uint64_t bits : runs) {
    for (std::int64_t x = -70; x <= 75; ++x) {
      Bitmap fast(70, 3), slow(70, 3);
      fast.OrRow(x, 1, bits);
      for (int k = 0; k < 64; ++k)
        if (bits >> k & 1 && x + k >= 0 && x + k < 70)
          slow.SetBlack(static_cast<std::int32_t>(x + k), 1);
      const auto bytes = static_cast<std::size_t>(fast.Stride()) * fast.Height();
      ASSERT_TRUE(std::equal(fast.Data(), fast.Data() + bytes, slow.Data())) << bits << " at " << x;
    }
  }
  const std::uint32_t block[] = {0x1FFFFFF, 0x1000001, 0x0AAAAAA};
  for (std::int64_t y = -3; y <= 4; ++y) {
    for (std::int64_t x = -26; x <= 72; ++x) {
      Bitmap fast(70, 4), slow(70, 4);
      fast.OrBlock(x, y, block, 3, 25);
      for (int i = 0; i < 3; ++i)
        for (std::int64_t k = 0; k < 25; ++k)
          if (block[i] >> k & 1) slow.OrRow(x + k, y + i, 1);
      const auto bytes = static_cast<std::size_t>(fast.Stride()) * fast.Height();
      ASSERT_TRUE(std::equal(fast.Data(), fast.Data() + bytes, slow.Data())) << x << "," << y;
    }
  }
}

// A font keeps the glyphs it was made of: two painters of two fonts, alive at once, draw each its
// own, and changing the glyph sets after a font was made changes nothing it draws.
TEST_F(PainterTest, EachFontDrawsTheGlyphsItWasMadeOf) {
  glyphs_.signs[3].Width = 1;
  glyphs_.signs[3].Columns[0] = 0x0001;
  const Font first(glyphs_);
  glyphs_.signs[3].Columns[0] = 0x0002;
  const Font second(glyphs_);
  glyphs_.signs[3].Columns[0] = 0x0004;
  const GlyphPainter one(canvas_, first), two(canvas_, second);
  one.Sign(2, 0, 3);
  two.Sign(4, 0, 3);
  EXPECT_TRUE(canvas_.IsBlack(2, 10));
  EXPECT_TRUE(canvas_.IsBlack(4, 11));
  EXPECT_EQ(BlackCount(canvas_), 2);
}

TEST_F(PainterTest, MarksOfALetterComeFromItsRecordNotItsInk) {
  // Glyph 0, the space, has no ink but its record still places marks.
  glyphs_.letters[0].Width = 3;
  glyphs_.letters[0].Anchor = 2;
  glyphs_.letters[0].Top = 6;
  SetMark(0, 7, {"@"});
  DrawLetterGlyph(5, 0, 0, 1);
  EXPECT_TRUE(canvas_.IsBlack(5 - 3 + 2, 12 + 6 - 2));
  EXPECT_EQ(BlackCount(canvas_), 1);
}

}  // namespace
}  // namespace sulam
