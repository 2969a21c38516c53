// The layout skips lines below the canvas and the off-canvas end of long words; these tests check
// that doing so never changes a pixel, with fonts whose marks reach far above and right.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "font/glyphs.h"
#include "font/painter.h"
#include "layout/document_layout.h"
#include "layout/line_layout.h"
#include "layout/word_layout.h"
#include "test_font.h"

namespace sulam {
namespace {

using testing::Codes;
using testing::Letter;

// A random font that keeps to what a font file can give: Rise is 8 minus the topmost ink row of
// the mark, 0 when that row is 8, and wraps round below 0 when it is lower still.
Font FarReachingFont(std::mt19937& random) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  GlyphFont glyphs;
  for (TLetterGlyph& glyph : glyphs.letters) {
    glyph = {};
    glyph.Width = static_cast<std::uint8_t>(1 + below(LetterGlyphColumns));
    glyph.Anchor = static_cast<std::uint8_t>(below(20));
    glyph.Top = static_cast<std::uint8_t>(below(16));
    glyph.Bottom = static_cast<std::uint8_t>(below(17));
    glyph.Raised = below(2) == 1;
    for (int i = 0; i < glyph.Width; ++i) glyph.Columns[i] = static_cast<std::uint16_t>(random());
  }
  for (TMarkGlyph& mark : glyphs.marks) {
    mark = {};
    mark.Width = static_cast<std::uint8_t>(1 + below(MarkGlyphColumns));
    const int top_row = below(14);
    for (int i = 0; i < mark.Width; ++i) {
      mark.Columns[i] = static_cast<std::uint16_t>((random() | 1u) << top_row);
    }
    mark.Rise = static_cast<std::uint8_t>(8 - top_row);
  }
  for (TSignGlyph& sign : glyphs.signs) {
    sign = {};
    sign.Width = static_cast<std::uint8_t>(1 + below(SignGlyphColumns));
    for (int i = 0; i < sign.Width; ++i) sign.Columns[i] = static_cast<std::uint16_t>(random());
  }
  return Font(glyphs);
}

// Words rich in lam-alifs and marks, a few signs, and spaces, some doubled.
CodeText RandomText(std::mt19937& random, int pairs) {
  CodeText text;
  for (int i = 0; i < pairs; ++i) {
    const unsigned roll = random() % 16;
    std::uint8_t code = static_cast<std::uint8_t>(1 + random() % LastLetterCode);
    std::uint8_t field = static_cast<std::uint8_t>(random() % 64);
    if (roll < 3) code = Lam;
    if (roll == 3) code = static_cast<std::uint8_t>(Alif + random() % 4);
    if (roll == 4) code = SignLetter, field = static_cast<std::uint8_t>(random() % 64);
    if (roll >= 13) code = SignLetter, field = SpaceSign;
    AppendPair(text, MakePair(code, field));
  }
  return text;
}

bool SameRows(const Bitmap& a, const Bitmap& b, int rows) {
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.IsBlack(x, y) != b.IsBlack(x, y)) return false;
  return true;
}

TEST(CullingTest, LinesBelowTheCanvasAreSkippedWithoutChangingAPixel) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const Font font = FarReachingFont(random);
    const CodeText text = RandomText(random, 20 + static_cast<int>(random() % 300));
    const int width = 20 + static_cast<int>(random() % 200);
    const int height = 1 + static_cast<int>(random() % 150);
    Bitmap culled(width, height);
    Bitmap tall(width, height + 400);  // everything that can reach the first rows is drawn on it
    DrawCodeText(culled, font, width - 1, 0, text);
    DrawCodeText(tall, font, width - 1, 0, text);
    ASSERT_TRUE(SameRows(culled, tall, height)) << "round " << round;
  }
}

TEST(CullingTest, TheOffCanvasEndOfAWordIsSkippedWithoutChangingAPixel) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const Font font = FarReachingFont(random);
    const CodeText word = RandomText(random, 1 + static_cast<int>(random() % 60));
    const int x = static_cast<int>(random() % 120) - 20;
    Bitmap whole(60, 60);
    Bitmap visible(60, 60);
    DrawWord(whole, font, x, 20, word);
    DrawWordVisible(visible, font, x, 20, word, font.Reach().right);
    ASSERT_TRUE(SameRows(whole, visible, 60)) << "round " << round;
  }
}

// The layout as the rules describe it, with nothing skipped: every word measured and drawn whole.
void DrawEverything(Bitmap& canvas, const Font& font, CodeView text) {
  const std::int32_t space = MeasureWord(font, SpacePair);
  std::int64_t x = canvas.Width() - 1, y = 0;
  std::int64_t last_left = -1, last_y = 0;  // the end of the word before, if it is on the canvas
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(SpacePair, start);
    const CodeView word = text.substr(start, end == CodeView::npos ? CodeView::npos : end - start);
    if (IsPauseMarkWord(word) && last_left >= 0) {
      // Pause marks go above the end of the word before, one left of the other, and take no room.
      const GlyphPainter painter(canvas, font);
      for (std::size_t i = 0; i < PairCount(word); ++i) {
        const std::uint8_t glyph = SignGlyphOf(FieldOf(PairAt(word, i)));
        const TSignGlyph& sign = font.Signs()[glyph];
        painter.Sign(last_left + sign.Width - 1, last_y - PauseMarkRise(sign), glyph);
        last_left -= sign.Width;
      }
      last_left = -1;
    } else {
      const std::int64_t width = MeasureWord(font, word);
      if (x - width < 0) {
        x = canvas.Width() - 1;
        y += LinePitch;
      }
      DrawWord(canvas, font, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), word);
      last_left = x - width >= 0 && CarriesPauseMarks(word) ? x - width + 1 : -1;
      last_y = y;
      x -= width + space;
    }
    if (end == CodeView::npos) return;
    start = end + SpacePair.size();
  }
}

// A text laid out as it comes, in pieces that end anywhere, words of thousands of pairs among
// them (which are drawn before they end, and their rest skipped), draws every pixel as the whole.
TEST(CullingTest, ATextLaidOutInPiecesDrawsAsTheWhole) {
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    const Font font = FarReachingFont(random);
    CodeText text = RandomText(random, 20 + static_cast<int>(random() % 100));
    for (int k = 0; k < 3; ++k) {  // long words, without a space, placed anywhere
      CodeText word = RandomText(random, 2000 + static_cast<int>(random() % 3000));
      for (std::size_t i = 0; i + 1 < word.size(); i += 2) {
        if (word.compare(i, 2, SpacePair) == 0) word[i + 1] = static_cast<char>(0xC1);
      }
      text.insert(2 * (random() % (PairCount(text) + 1)), word);
    }
    const int width = 20 + static_cast<int>(random() % 200);
    const int height = 1 + static_cast<int>(random() % 150);
    Bitmap whole(width, height);
    DrawEverything(whole, font, text);
    Bitmap pieces(width, height);
    LineLayout layout(pieces, font, width - 1, 0);
    CodeText pending;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = std::min(text.size() - at, 2 * (1 + random() % 900));
      pending.append(text, at, n);
      at += n;
      pending.erase(0, layout.LayWords(pending));
    }
    layout.LayLastWord(pending);
    ASSERT_TRUE(SameRows(whole, pieces, height)) << "round " << round;
  }
}

// The bound itself: whatever the painter does with a glyph and its marks, no ink lies above
// reach.top or right of reach.right. A bound worked out apart from the painter fails here as soon
// as the painter's placement changes.
TEST(CullingTest, NoGlyphWithAnyMarksInksBeyondTheBound) {
  std::mt19937 random(1409);
  constexpr std::int32_t x = 40, y = 40;
  Bitmap canvas(2 * x, 2 * y);
  for (int round = 0; round < 20; ++round) {
    const Font font = FarReachingFont(random);
    const InkReach reach = font.Reach();
    const GlyphPainter painter(canvas, font);
    canvas.FillWhite();
    for (int glyph = 0; glyph < LetterGlyphCount; ++glyph) {
      for (int marks = 0; marks < 64; ++marks) {
        painter.Letter(x, y, static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(marks));
      }
    }
    for (int glyph = 0; glyph < SignGlyphCount; ++glyph) painter.Sign(x, y, glyph);
    for (std::int32_t row = 0; row < canvas.Height(); ++row) {
      for (std::int32_t column = 0; column < canvas.Width(); ++column) {
        if (!canvas.IsBlack(column, row)) continue;
        ASSERT_GE(row - y, reach.top) << "round " << round << ": ink above the bound";
        ASSERT_LE(column - x, reach.right) << "round " << round << ": ink right of the bound";
      }
    }
  }
}

TEST(CullingTest, MarksStackedAboveALineStillReachTheLastRow) {
  GlyphFont glyphs = testing::IdentityGlyphs({{0, 4}, {14, 6}});
  // Doubled sign, fatha and tilde each 8 rows tall on a raised "b", a blank row between: upper
  // reference row y + 8, so the stack reaches y + 8 - 25 = y - 17; two small high maddas (further
  // marks, drawn with the tilde's glyph) on top of them reach y - 17 - 2 * 9 = y - 35.
  for (int mark : {ShaddaMarkGlyph, std::uint8_t{0}, TildeMarkGlyph})
    glyphs.marks[mark] = {1, 8, {0xFF}};
  glyphs.letters[14].Raised = true;
  const Font font(glyphs);
  ASSERT_EQ(font.Reach().top, -35);

  const std::uint8_t all_marks = DoubledBit | 1 | TildeBit;
  for (const bool further : {false, true}) {
    const CodeText word =
        further
            ? Codes({Letter(8, all_marks), testing::Sign(37), testing::Sign(37), testing::Sign(37)})
            : Codes({Letter(8, all_marks)});
    const CodeText text = word + std::string(SpacePair) + word + std::string(SpacePair) + word;
    // Each word fills its own line on a canvas 10 wide; the third line (top row 60) reaches row
    // 45, or row 29 with the further marks (of which only two are drawn).
    const std::int32_t last_row = further ? 29 : 45;
    Bitmap canvas(10, last_row + 1);
    DrawCodeText(canvas, font, 9, 0, text);
    EXPECT_TRUE(canvas.IsBlack(9 - 6 + 1, last_row)) << further;
  }
}

// Random transliteration: letters, marks, brackets, signs, digits and spaces, and line breaks.
std::string RandomLatin(std::mt19937& random, int pieces) {
  static constexpr const char* Spellings[] = {"b", "l",  "@", "A",  "aa", "i",  "u",  "a",  "iN",
                                              "~", "[",  "]", "bb", "^m", "^v", "^*", "12", ",",
                                              "(", "kh", "#", "^#", "y",  " ",  " ",  " ",  "  "};
  std::string latin;
  for (int i = 0; i < pieces; ++i) {
    latin += Spellings[random() % std::size(Spellings)];
    if (random() % 40 == 0) latin += random() % 2 ? "\n" : "\r\n";
  }
  return latin;
}

// A document drawn from any row on, on a canvas of any height, gives the rows of its whole
// picture, which the line layout draws here line by line on one tall canvas left of the picture's
// margin, each line starting one LinePitch below the last line the layout used for the line before.
// Lines of more than a handful of picture lines are laid out from the first that shows.
TEST(CullingTest, ADocumentDrawnFromAnyRowDrawsAsTheWhole) {
  std::mt19937 random(2101);
  constexpr std::int32_t Margin = 100;  // room for the first line's ink above its top
  for (int round = 0; round < 40; ++round) {
    const Font font = FarReachingFont(random);
    std::string latin = RandomLatin(random, 20 + static_cast<int>(random() % 400));
    if (round % 4 == 0) latin += "\n";
    if (round % 4 == 1) {  // a line of many picture lines in the middle
      std::string long_line = RandomLatin(random, 1500);
      std::erase(long_line, '\n');
      std::erase(long_line, '\r');
      latin = RandomLatin(random, 50) + "\n" + long_line + "\n" + RandomLatin(random, 50);
    }
    const Document document(latin);
    const int width = 20 + static_cast<int>(random() % 200);

    Bitmap tall(width, 30000);
    std::int64_t top = 0;
    const std::size_t shown = document.LineCount() - (document.EndsWithLineBreak() ? 1 : 0);
    for (std::size_t i = 0; i < shown; ++i) {
      LineLayout layout(tall, font, TextWidth(width) - 1, static_cast<std::int32_t>(Margin + top),
                        TextWidth(width));
      const std::size_t used = layout.LayWords(document.Codes(i));
      layout.LayLastWord(document.Codes(i).substr(used));
      top = layout.LineTop() - Margin + LinePitch;
    }
    ASSERT_LT(top, tall.Height() - 2 * Margin) << "round " << round;
    ASSERT_EQ(document.PictureHeight(font, width), top) << "round " << round;

    for (int view = 0; view < 8; ++view) {
      const std::int64_t first_row = static_cast<std::int64_t>(random() % (top + 80)) - 40;
      const int height = 1 + static_cast<int>(random() % 150);
      Bitmap part(width, height);
      DrawDocument(part, font, document, first_row);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          ASSERT_EQ(part.IsBlack(x, y),
                    tall.IsBlack(x, static_cast<std::int32_t>(Margin + first_row + y)))
              << "round " << round << ", first row " << first_row << ", at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace sulam
