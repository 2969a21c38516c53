#include "layout/line_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font/painter.h"
#include "layout/word_layout.h"
#include "test_font.h"

namespace sulam {
namespace {

using testing::Codes;
using testing::Drawn;
using testing::DrawnGlyphs;
using testing::Letter;
using testing::Sign;

// A space advances by the width of letter glyph 0, so this width is loaded among the letters
// although the space itself is a sign pair.
constexpr int SpaceWidth = 4;
constexpr int StrokeWidth = 11;  // glyph 71, the elongation stroke in every form
constexpr int OneWidth = 1;      // sign glyph 1, the digit "1"

class LineLayoutTest : public ::testing::Test {
 protected:
  const Font font_ = testing::IdentityFont({{0, SpaceWidth}, {71, StrokeWidth}}, {{1, OneWidth}});
};

// A text of words made of elongation strokes ('#'), digit ones ('1') and spaces (' ').
CodeText Text(std::string_view spelling) {
  CodeText text;
  for (char c : spelling) {
    if (c == '#') text += Codes({Letter(Tatweel)});
    // Sign code 49 is drawn as sign glyph 1, the index that the expected placements name.
    if (c == '1') text += Codes({Sign(49)});
    if (c == ' ') text += Codes({Sign(SpaceSign)});
  }
  return text;
}

struct Placed {
  int line;
  Drawn glyph;
  bool operator==(const Placed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Placed& p) {
  return out << "line " << p.line << ": " << p.glyph;
}

std::vector<Placed> Strokes(int line, int count, int from_column) {
  std::vector<Placed> placed;
  for (int i = 0; i < count; ++i)
    placed.push_back({line, {'L', 71, from_column - i * StrokeWidth}});
  return placed;
}
std::vector<Placed> operator+(std::vector<Placed> a, const std::vector<Placed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Placed> Layout(const Font& font, std::string_view spelling, int width, int x,
                           int lines = 4) {
  Bitmap canvas(width, lines * LinePitch);
  DrawCodeText(canvas, font, x, 0, Text(spelling));
  std::vector<Placed> placed;
  for (int line = 0; line < lines; ++line) {
    for (const Drawn& d : DrawnGlyphs(canvas, line * LinePitch)) placed.push_back({line, d});
  }
  return placed;
}

TEST_F(LineLayoutTest, WordsSpacesAndWrapping) {
  struct Case {
    const char* name;
    std::string_view text;
    int width, x;
    std::vector<Placed> placed;
  };
  const std::vector<Case> cases = {
      {"empty text", "", 100, 99, {}},
      {"spaces only", "   ", 100, 99, {}},
      {"each space moves on by glyph 0", "   #", 100, 99, Strokes(0, 1, 99 - 3 * SpaceWidth)},
      {"one space", "# #", 100, 99, Strokes(0, 1, 99) + Strokes(0, 1, 99 - 11 - SpaceWidth)},
      {"two spaces leave an empty word that takes no room", "#  #", 100, 99,
       Strokes(0, 1, 99) + Strokes(0, 1, 99 - 11 - 2 * SpaceWidth)},
      {"trailing space", "# ", 100, 99, Strokes(0, 1, 99)},
      {"a word as wide as x ends at column 1", "######### #", 100, 99,
       Strokes(0, 9, 99) + Strokes(1, 1, 99)},
      {"a word one wider than x wraps", "#########1", 100, 99,
       Strokes(1, 9, 99) + std::vector<Placed>{{1, {'S', 1, 0}}}},
      // The eleventh stroke lies left of column 0.
      {"an over-wide first word goes to line 2; the empty word after it to line 3",
       "###########  #", 100, 99, Strokes(1, 10, 99) + Strokes(2, 1, 99 - SpaceWidth)},
      {"lines after the first start at the canvas's last column", "#### #### #### ####", 100, 50,
       Strokes(0, 4, 50) + Strokes(1, 4, 99) + Strokes(1, 4, 99 - 48) + Strokes(2, 4, 99)},
      {"long words are drawn whole", "############################## 1", 400, 399,
       Strokes(0, 30, 399) + std::vector<Placed>{{0, {'S', 1, 399 - 330 - SpaceWidth}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Layout(font_, c.text, c.width, c.x), c.placed);
  }
}

// A word of pause marks after a word is drawn above that word's end, raised, and takes no room:
// the next word stands one space after the word before, and a wrap takes the mark along. First in
// the text, after a word without a letter, or after one that runs off the left, a pause mark
// stands on its own.
TEST_F(LineLayoutTest, PauseMarksSitAboveTheEndOfTheWordBefore) {
  constexpr std::uint8_t Qaf = 26;  // "^Q": sign glyph 35, 5 wide
  const std::int32_t rise = PauseMarkRise(font_.Signs()[35]);
  ASSERT_GT(rise, 0);
  const CodeText stroke = Codes({Letter(Tatweel)}), space = Codes({Sign(SpaceSign)}),
                 pause = Codes({Sign(Qaf)});
  struct Case {
    const char* name;
    CodeText text;
    int x;
    std::vector<Placed> on_the_line;  // on the lines' own rows
    std::vector<Placed> raised;       // read rise rows higher
  };
  const std::vector<Case> cases = {
      {"above the end of the word before, the next word one space after it",
       stroke + space + pause + space + stroke,
       99,
       Strokes(0, 1, 99) + Strokes(0, 1, 99 - StrokeWidth - SpaceWidth),
       {{0, {'S', 35, 99 - StrokeWidth + 5}}}},
      {"first in the text: in its own room, as any sign",
       pause + space + stroke,
       99,
       {{0, {'S', 35, 99}}, {0, {'L', 71, 99 - 5 - SpaceWidth}}},
       {}},
      {"after signs alone (another pause mark): in its own room",
       pause + space + pause,
       99,
       {{0, {'S', 35, 99}}, {0, {'S', 35, 99 - 5 - SpaceWidth}}},
       {}},
      {"the word before wrapped: the mark goes with it",
       stroke + stroke + space + stroke + stroke + stroke + stroke + space + pause,
       60,
       Strokes(0, 2, 60) + Strokes(1, 4, 99),
       {{1, {'S', 35, 99 - 4 * StrokeWidth + 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap canvas(100, 3 * LinePitch + 20);
    DrawCodeText(canvas, font_, c.x, 20, c.text);
    std::vector<Placed> on_the_line, raised;
    for (int line = 0; line < 3; ++line) {
      for (const Drawn& d : DrawnGlyphs(canvas, 20 + line * LinePitch))
        on_the_line.push_back({line, d});
      for (const Drawn& d : DrawnGlyphs(canvas, 20 + line * LinePitch - rise)) {
        if (d.kind == 'S') raised.push_back({line, d});
      }
    }
    EXPECT_EQ(on_the_line, c.on_the_line);
    EXPECT_EQ(raised, c.raised);
  }
}

TEST_F(LineLayoutTest, AWordMadeOfManyStrokesKeepsAllOfThem) {
  // 1000 strokes on one line that holds them all: nothing is cut, the last stroke still shows.
  const std::string strokes(1000, '#');
  Bitmap canvas(11010, 40);
  DrawCodeText(canvas, font_, 11009, 0, Text(strokes + " 1"));
  const std::vector<Drawn> drawn = DrawnGlyphs(canvas, 0);
  ASSERT_EQ(drawn.size(), 1001u);
  EXPECT_EQ(drawn[999], (Drawn{'L', 71, 11009 - 999 * StrokeWidth}));
  EXPECT_EQ(drawn[1000], (Drawn{'S', 1, 11009 - 11000 - SpaceWidth}));
  EXPECT_EQ(MeasureWord(font_, Text(strokes)), 11000);
  // The layout asks only as far as a line reaches; past that it gets some larger width, early.
  EXPECT_EQ(MeasureWordUpTo(font_, Text(strokes), 11000), 11000);
  EXPECT_EQ(MeasureWordUpTo(font_, Text(strokes), 50), 55);
}

// The calls without a font draw with the default font, as the calls with it do.
TEST_F(LineLayoutTest, TheCallsWithoutAFontDrawWithTheDefaultFont) {
  const Font saved = DefaultFont();
  SetDefaultFont(font_);
  EXPECT_EQ(MeasureWord(Text("###")), 3 * StrokeWidth);
  Bitmap with(100, 40), without(100, 40);
  DrawCodeText(with, font_, 99, 0, Text("## 1"));
  DrawCodeText(without, 99, 0, Text("## 1"));
  SetDefaultFont(saved);
  EXPECT_EQ(DrawnGlyphs(without, 0), DrawnGlyphs(with, 0));
  EXPECT_EQ(DrawnGlyphs(with, 0).size(), 3u);
}

TEST_F(LineLayoutTest, ClearCanvasPaintsEveryPixelWhite) {
  Bitmap canvas(37, 5);
  // Starts all black so that a pixel the clearing misses shows.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 37; ++x) canvas.SetBlack(x, y);
  ClearCanvas(canvas);
  EXPECT_TRUE(testing::IsBlank(canvas));
}

// Past MaxFurtherMarksOfALetter in a run, further marks are passed over as the readers drop them:
// a small high meem after as many small low meems is not drawn, in the whole text and in pieces.
TEST_F(LineLayoutTest, FurtherMarksPastWhatALetterKeepsAreNotDrawn) {
  constexpr std::uint8_t Baa = 8, LowMeem = AttachedLowMeem, HighMeem = AttachedHighMeem;
  CodeText kept = Codes({Letter(Baa, 1)});
  for (std::size_t k = 0; k < MaxFurtherMarksOfALetter; ++k) kept += Codes({Sign(LowMeem)});
  const CodeText past = kept + Codes({Sign(HighMeem)});
  const auto draw = [this](CodeView text, std::size_t piece) {
    Bitmap canvas(60, LinePitch);
    LineLayout layout(canvas, font_, canvas.Width() - 1, 0);
    CodeText held;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      held += text.substr(at, piece);
      held.erase(0, layout.LayWords(held));
    }
    layout.LayLastWord(held);
    return canvas;
  };
  const Bitmap expected = draw(kept, kept.size());
  for (const std::size_t piece : {past.size(), std::size_t{64}, std::size_t{2}}) {
    SCOPED_TRACE(piece);
    const Bitmap drawn = draw(past, piece);
    EXPECT_TRUE(
        std::equal(drawn.Data(), drawn.Data() + drawn.Stride() * drawn.Height(), expected.Data()));
  }
  // The high meem is drawn where the run is short enough.
  const Bitmap short_run = draw(Codes({Letter(Baa, 1), Sign(LowMeem), Sign(HighMeem)}), 64);
  const Bitmap without = draw(Codes({Letter(Baa, 1), Sign(LowMeem)}), 64);
  EXPECT_FALSE(std::equal(short_run.Data(), short_run.Data() + short_run.Stride() * LinePitch,
                          without.Data()));
}

}  // namespace
}  // namespace sulam
