// Checks of the shipped arabfont.txt: every glyph the tables can pick exists, marks sit where the
// painter expects them, joined letters meet on one stroke row, unjoined ones keep apart, marks
// stay clear of their letters, their neighbours, the line above and the rows of a twin letter's
// dots, a word space reads wider than any gap inside a word, and the zero and kaf keep their
// shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "font/glyphs.h"
#include "font/painter.h"
#include "font/painter_geometry.h"
#include "layout/join_tables.h"
#include "layout/word_layout.h"
#include "translit/codetext.h"

namespace sulam {
namespace {

constexpr int StrokeRow = 11;  // the joining stroke's row in every letter glyph
constexpr std::uint8_t Beh = 8;
constexpr std::uint8_t Kaf = 28;
constexpr std::uint8_t SmallMeemMark = 12;  // "M"; 13 to 15 are the vowels with it

bool IsMarkBelow(int glyph) {
  if (glyph == OpenKasratanGlyph) return true;
  return std::ranges::any_of(MarkCodeGlyphs, [&](const MarkOfCode& mark) {
    return mark.glyph == glyph && mark.place == MarkPlace::Below;
  });
}

// The ink rows of a glyph cell, bit j = row j, over all its columns.
template <typename Glyph>
std::uint16_t InkRows(const Glyph& glyph) {
  std::uint16_t rows = 0;
  for (int i = 0; i < glyph.Width; ++i) rows |= glyph.Columns[i];
  return rows;
}

// Every letter glyph that JoinForms can select.
std::set<std::uint8_t> SelectableLetterGlyphs() {
  std::set<std::uint8_t> glyphs;
  for (const JoinFormRow& row : JoinForms) {
    for (std::uint8_t glyph : row) {
      if (glyph != NoGlyph) glyphs.insert(glyph);
    }
  }
  for (const LamAlifRow& row : LamAlifForms) glyphs.insert(row.forms.begin(), row.forms.end());
  return glyphs;
}

class ShippedFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadArabFontFrom(FontFileName); }
};

TEST_F(ShippedFontTest, EverySelectableGlyphHasInkAndWidth) {
  for (std::uint8_t glyph : SelectableLetterGlyphs()) {
    SCOPED_TRACE("letter glyph " + std::to_string(glyph));
    EXPECT_GT(LetterGlyphs[glyph].Width, 0);
    if (glyph == SpaceGlyph) {
      EXPECT_EQ(InkRows(LetterGlyphs[glyph]), 0) << "the space must stay blank";
    } else {
      EXPECT_NE(InkRows(LetterGlyphs[glyph]), 0);
    }
  }
  for (std::uint8_t glyph : SignGlyphMap) {
    if (glyph == NoGlyph) continue;
    SCOPED_TRACE("sign glyph " + std::to_string(glyph));
    EXPECT_GT(SignGlyphs[glyph].Width, 0);
    EXPECT_NE(InkRows(SignGlyphs[glyph]), 0);
  }
  for (int glyph = 0; glyph < MarkGlyphCount; ++glyph) {
    SCOPED_TRACE("mark glyph " + std::to_string(glyph));
    EXPECT_GT(MarkGlyphs[glyph].Width, 0);
    EXPECT_NE(InkRows(MarkGlyphs[glyph]), 0);
  }
}

// The painter draws a mark above from its rows 0-7 standing on row 7, and one below from row 8
// down; ink elsewhere would be cut off or leave the mark floating.
TEST_F(ShippedFontTest, MarksAboveRestOnRow7AndMarksBelowHangFromRow8) {
  for (int glyph = 0; glyph < MarkGlyphCount; ++glyph) {
    SCOPED_TRACE("mark glyph " + std::to_string(glyph));
    const std::uint16_t rows = InkRows(MarkGlyphs[glyph]);
    if (IsMarkBelow(glyph)) {
      EXPECT_EQ(rows & 0x00FF, 0) << "ink above row 8";
      EXPECT_NE(rows & 0x0100, 0) << "no ink in row 8";
      EXPECT_EQ(MarkGlyphs[glyph].Rise, 0);
    } else {
      EXPECT_EQ(rows & 0xFF00, 0) << "ink below row 7";
      EXPECT_NE(rows & 0x0080, 0) << "no ink in row 7";
    }
  }
}

// Signs abut letters and each other with no gap of their own.
TEST_F(ShippedFontTest, SignsKeepABlankColumnOnBothSides) {
  for (std::uint8_t glyph : SignGlyphMap) {
    if (glyph == NoGlyph) continue;
    SCOPED_TRACE("sign glyph " + std::to_string(glyph));
    const TSignGlyph& sign = SignGlyphs[glyph];
    ASSERT_GE(sign.Width, 3);
    EXPECT_EQ(sign.Columns[0], 0) << "right column inked";
    EXPECT_EQ(sign.Columns[sign.Width - 1], 0) << "left column inked";
  }
}

// The layout draws a lam-alif at the lam's column and moves on by the lam's joining glyph plus
// the alif's final glyph; the alif's marks go over glyph 0's anchor in the alif's place.
TEST_F(ShippedFontTest, LamAlifLigaturesSpanLamAndAlifAndCarryTheAlifUnderItsMarks) {
  const TLetterGlyph& lam = LetterGlyphs[JoinForms[Lam][Initial]];
  const TLetterGlyph& space = LetterGlyphs[SpaceGlyph];
  for (const LamAlifRow& row : LamAlifForms) {
    const int alif_width = LetterGlyphs[JoinForms[row.alif][Final]].Width;
    for (JoinForm form : {Initial, Medial}) {
      const std::uint8_t glyph = row.forms[form];
      SCOPED_TRACE("ligature glyph " + std::to_string(glyph));
      const TLetterGlyph& ligature = LetterGlyphs[glyph];
      EXPECT_EQ(ligature.Width, lam.Width + alif_width);
      const int alif_column = lam.Width + space.Width - space.Anchor;
      ASSERT_GE(alif_column, 0);
      ASSERT_LT(alif_column, ligature.Width) << "the alif's marks fall outside the ligature";
      const std::uint16_t above_stroke = (1u << StrokeRow) - 1;
      EXPECT_NE(ligature.Columns[alif_column] & above_stroke, 0)
          << "no alif stroke under the alif's marks (ligature column " << alif_column << ")";
    }
  }
}

// Where one glyph of a word ends and the next begins.
struct Seam {
  std::int32_t right_glyph_edge;  // leftmost column of the glyph on the right
  bool joined;
  std::uint8_t right_glyph, left_glyph;
  std::uint8_t right_code, left_code;
};

// Letters a and b without marks, between the letters before them and those after them.
CodeText BareWord(const std::vector<std::uint8_t>& before, std::uint8_t a, std::uint8_t b,
                  const std::vector<std::uint8_t>& after = {}) {
  CodeText word;
  for (std::uint8_t code : before) AppendPair(word, MakePair(code, 0));
  AppendPair(word, MakePair(a, 0));
  AppendPair(word, MakePair(b, 0));
  for (std::uint8_t code : after) AppendPair(word, MakePair(code, 0));
  return word;
}

// The seams between the letters of a word drawn from column x; the lam-alif's inner seam is left
// out, since the ligature is one glyph.
std::vector<Seam> SeamsOf(CodeView word, std::int32_t x) {
  std::vector<Seam> seams;
  const std::size_t n = PairCount(word);
  std::int32_t column = x;
  GlyphStep drawn = GlyphStepAt(word, 0);  // the glyph that covers the lam-alif's whole span
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const GlyphStep next = GlyphStepAt(word, i + 1);
    column -= GlyphStepAt(word, i).advance;
    const std::uint8_t code = LetterCodeOf(PairAt(word, i));
    const std::uint8_t next_code = LetterCodeOf(PairAt(word, i + 1));
    const Joining previous = i > 0 ? JoiningOf(LetterCodeOf(PairAt(word, i - 1))) : Joining::U;
    const Joining self = JoiningOf(code);
    const JoinForm form = FormOf(JoinContext(previous, self, JoiningOf(next_code)), self);
    const bool inner_ligature_seam = self == Joining::Lam && JoiningOf(next_code) == Joining::Alif;
    if (inner_ligature_seam) continue;
    seams.push_back(
        {column + 1, (form & JoinedToNext) != 0, drawn.glyph, next.glyph, code, next_code});
    drawn = next;
  }
  return seams;
}

// Faults are keyed by glyphs, so that a glyph wrong in many words is reported once.
std::string SeamGlyphs(const Seam& seam) {
  return "glyphs " + std::to_string(seam.right_glyph) + " | " + std::to_string(seam.left_glyph);
}

std::string SeamExample(const Seam& seam) {
  return " (e.g. letter codes " + std::to_string(seam.right_code) + " then " +
         std::to_string(seam.left_code) + ")";
}

std::string FaultReport(const std::map<std::string, std::string>& faults) {
  std::string report;
  for (const auto& [glyphs, fault] : faults) report += glyphs + ": " + fault + "\n";
  return report;
}

// Every pair of letters, each with and without a joining neighbour on its far side (a beh, or a
// lam before an alif, which makes the joined ligature), drawn without marks.
TEST_F(ShippedFontTest, JoinedLettersMeetOnTheStrokeRowAndUnjoinedOnesDoNotTouch) {
  constexpr std::int32_t x = 60, y = 0;
  constexpr std::int32_t stroke_y = y + LetterBase + StrokeRow;
  std::map<std::string, std::string> faults;
  const std::array<std::vector<std::uint8_t>, 3> befores = {{{}, {Beh}, {Lam}}};
  const std::array<std::vector<std::uint8_t>, 2> afters = {{{}, {Beh}}};
  for (std::uint8_t a = 1; a <= LastLetterCode; ++a) {
    for (std::uint8_t b = 1; b <= LastLetterCode; ++b) {
      for (const auto& before : befores) {
        for (const auto& after : afters) {
          const CodeText word = BareWord(before, a, b, after);
          Bitmap canvas(x + 1, 40);
          DrawWord(canvas, x, y, word);
          for (const Seam& seam : SeamsOf(word, x)) {
            const std::int32_t right = seam.right_glyph_edge, left = right - 1;
            if (seam.joined) {
              if (!canvas.IsBlack(right, stroke_y) || !canvas.IsBlack(left, stroke_y)) {
                faults.emplace(SeamGlyphs(seam),
                               "joined, but the stroke row breaks at the seam" + SeamExample(seam));
              }
              continue;
            }
            for (std::int32_t row = 0; row < canvas.Height(); ++row) {
              if (canvas.IsBlack(right, row) &&
                  (canvas.IsBlack(left, row - 1) || canvas.IsBlack(left, row) ||
                   canvas.IsBlack(left, row + 1))) {
                faults.emplace(SeamGlyphs(seam),
                               "not joined, but the glyphs touch" + SeamExample(seam));
                break;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faulty seams:\n" << FaultReport(faults);
}

// Pixels of `marked` that are not in `bare` but touch its ink, also diagonally.
bool MarksTouchBody(const Bitmap& bare, const Bitmap& marked) {
  for (std::int32_t row = 0; row < marked.Height(); ++row) {
    for (std::int32_t col = 0; col < marked.Width(); ++col) {
      if (!marked.IsBlack(col, row) || bare.IsBlack(col, row)) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (bare.IsBlack(col + dx, row + dy)) return true;
        }
      }
    }
  }
  return false;
}

// Each letter with each mark, alone and between tatweels (a lam also before an alif, with marks
// on both): no mark may touch the letters' ink.
TEST_F(ShippedFontTest, MarksKeepClearOfTheLetters) {
  constexpr std::int32_t x = 60, y = 0;
  std::vector<std::uint8_t> mark_fields;
  for (std::uint8_t code = 1; code <= LastMarkCode; ++code) mark_fields.push_back(code);
  mark_fields.push_back(DoubledBit);
  mark_fields.push_back(TildeBit);
  std::map<std::string, std::string> faults;
  for (std::uint8_t code = 1; code <= LastLetterCode; ++code) {
    if (code == Tatweel) continue;
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const bool before : {false, true}) {
      for (const bool after : {false, true}) {
        std::vector<std::uint8_t> letters = {code};
        if (code == Lam) letters.push_back(Alif);
        if (before) letters.insert(letters.begin(), Tatweel);
        if (after) letters.push_back(Tatweel);
        bodies.push_back(letters);
        if (code == Lam) {
          letters.erase(std::ranges::find(letters, Alif));
          bodies.push_back(letters);
        }
      }
    }
    for (const auto& letters : bodies) {
      for (std::uint8_t marks : mark_fields) {
        CodeText bare, marked;
        for (std::uint8_t letter : letters) {
          AppendPair(bare, MakePair(letter, 0));
          AppendPair(marked, MakePair(letter, letter == Tatweel ? 0 : marks));
        }
        Bitmap bare_picture(x + 1, 50), marked_picture(x + 1, 50);
        DrawWord(bare_picture, x, y, bare);
        DrawWord(marked_picture, x, y, marked);
        if (!MarksTouchBody(bare_picture, marked_picture)) continue;
        const std::size_t at = letters.front() == Tatweel ? 1 : 0;
        faults.emplace(
            "glyph " + std::to_string(GlyphStepAt(bare, at).glyph) + ", mark field " +
                std::to_string(marks),
            "letter code " + std::to_string(code) +
                (letters.size() > at + 1 && letters[at + 1] == Alif ? " before alif" : ""));
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " marks touch their letter:\n"
                              << FaultReport(faults);
}

bool InkRightOf(const Bitmap& canvas, std::int32_t x) {
  for (std::int32_t col = x + 1; col < canvas.Width(); ++col) {
    for (std::int32_t row = 0; row < canvas.Height(); ++row) {
      if (canvas.IsBlack(col, row)) return true;
    }
  }
  return false;
}

// A line's first letter is drawn from the picture's right edge, so a mark that reaches past the
// right edge of a letter not joined to one before it is cut off there. Joined forms may reach over
// the letter they join.
TEST_F(ShippedFontTest, MarksOfALetterThatCanOpenALineStayLeftOfItsRightEdge) {
  constexpr std::int32_t x = 60, y = 0;
  std::vector<std::uint8_t> mark_fields = {DoubledBit, TildeBit};
  for (std::uint8_t code = 1; code <= LastMarkCode; ++code) mark_fields.push_back(code);
  std::vector<std::vector<std::uint8_t>> words;
  for (std::uint8_t code = 1; code <= LastLetterCode; ++code) {
    words.push_back({code});
    words.push_back({code, Beh});
  }
  for (std::uint8_t alif = Alif; alif <= AlifMadda; ++alif) words.push_back({Lam, alif});
  std::map<std::string, std::string> faults;
  for (const auto& letters : words) {
    for (std::uint8_t marks : mark_fields) {
      CodeText word;
      for (std::uint8_t letter : letters) AppendPair(word, MakePair(letter, marks));
      Bitmap canvas(x + 8, 50);
      DrawWord(canvas, x, y, word);
      if (!InkRightOf(canvas, x)) continue;
      faults.emplace("glyph " + std::to_string(GlyphStepAt(word, 0).glyph) + ", mark field " +
                         std::to_string(marks),
                     "letter code " + std::to_string(letters.front()));
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " marks reach past the right edge:\n"
                              << FaultReport(faults);
}

// ---- Marks against dots, neighbours' marks and the line above ----------------------------------

// Pixels, for comparing what one drawing adds to another.
struct Point {
  std::int32_t x, y;
};

struct Ink {
  std::vector<Point> points;
  std::int32_t left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);

  void Add(Point p) {
    points.push_back(p);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  bool empty() const { return points.empty(); }
};

// Ink of `with` that `without` does not have.
Ink AddedInk(const Bitmap& with, const Bitmap& without) {
  Ink ink;
  for (std::int32_t y = 0; y < with.Height(); ++y) {
    for (std::int32_t x = 0; x < with.Width(); ++x) {
      if (with.IsBlack(x, y) && !without.IsBlack(x, y)) ink.Add({x, y});
    }
  }
  return ink;
}

// Whether two inks meet, side by side or corner to corner.
bool Touch(const Ink& a, const Ink& b) {
  if (a.empty() || b.empty() || a.left > b.right + 1 || b.left > a.right + 1 ||
      a.top > b.bottom + 1 || b.top > a.bottom + 1) {
    return false;
  }
  for (const Point& p : a.points) {
    for (const Point& q : b.points) {
      if (std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1) return true;
    }
  }
  return false;
}

// Glyphs drawn straight with the painter: (glyph, mark field) from column x leftwards.
struct Placed {
  std::uint8_t glyph;
  std::uint8_t marks;
  std::int32_t x;
};

constexpr std::int32_t PictureX = 40, PictureY = 12;  // room for stacked marks above row 0

Bitmap Picture(std::initializer_list<Placed> glyphs) {
  Bitmap canvas(PictureX + 8, PictureY + 40);
  const GlyphPainter painter(canvas, DefaultFont());
  for (const Placed& g : glyphs) painter.Letter(g.x, PictureY, g.glyph, g.marks);
  return canvas;
}

// Every way marks go on a letter: each mark code, the doubled-letter sign and the tilde alone and
// stacked, so that every height a mark can reach is tried.
std::vector<std::uint8_t> MarkFields(bool above, bool below) {
  std::vector<std::uint8_t> fields;
  for (std::uint8_t code = 1; code <= LastMarkCode; ++code) {
    const bool is_below = (code & 3) == 3;
    if (is_below ? !below : !above) continue;
    fields.push_back(code);
    if (!above) continue;
    fields.push_back(code | DoubledBit);
    if (!is_below) fields.push_back(code | TildeBit);
    fields.push_back(code | DoubledBit | TildeBit);
  }
  if (above) {
    for (std::uint8_t bits :
         {DoubledBit, TildeBit, static_cast<std::uint8_t>(DoubledBit | TildeBit)}) {
      fields.push_back(bits);
    }
  }
  return fields;
}

// A dotless letter and its twin that has dots (the letters that differ by their dots alone).
struct Twin {
  std::uint8_t dotless, dotted;
  bool dots_below;
  const char* names;
};

constexpr Twin Twins[] = {
    // clang-format off
    {18, 19, false, "seen/sheen"},         {20, 21, false, "sad/dad"},
    {22, 23, false, "tah/zah"},            {24, 25, false, "ain/ghain"},
    {12, 13, false, "hah/khah"},           {14, 15, false, "dal/thal"},
    {16, 17, false, "reh/zain"},           {32, 36, false, "heh/teh marbuta"},
    {35, 34, true, "alef maksura/yeh"},    {12, 11, true, "hah/jeem"},
    // clang-format on
};

// A mark must never pass for dots: over a dotless letter it keeps wholly above (below) the rows
// in which its twin has its dots, in every joining form that both letters have.
TEST_F(ShippedFontTest, MarksOnADotlessLetterKeepOutOfItsTwinsDotRows) {
  std::map<std::string, std::string> faults;
  for (const Twin& twin : Twins) {
    for (int form = Isolated; form <= Medial; ++form) {
      const std::uint8_t dotless = JoinForms[twin.dotless][form],
                         dotted = JoinForms[twin.dotted][form];
      if (dotless == NoGlyph || dotted == NoGlyph) continue;
      const std::string key = std::string(twin.names) + ", glyphs " + std::to_string(dotless) +
                              "/" + std::to_string(dotted);
      const Bitmap bare = Picture({{dotless, 0, PictureX}});
      const Ink dots = AddedInk(Picture({{dotted, 0, PictureX}}), bare);
      if (dots.empty()) {
        faults.emplace(key, "the twin has no ink that the dotless letter lacks");
        continue;
      }
      for (std::uint8_t marks : MarkFields(!twin.dots_below, twin.dots_below)) {
        const Ink mark = AddedInk(Picture({{dotless, marks, PictureX}}), bare);
        const bool in_dot_rows =
            twin.dots_below ? mark.top <= dots.bottom : mark.bottom >= dots.top;
        if (in_dot_rows) {
          faults.emplace(key, "mark field " + std::to_string(marks) + " reaches the dot rows " +
                                  std::to_string(dots.top - PictureY) + "-" +
                                  std::to_string(dots.bottom - PictureY));
        }
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " marks in the dot rows:\n"
                              << FaultReport(faults);
}

// The marks a letter can carry inside a word: each mark code alone, over the doubled-letter sign
// and under the maddah, and the two signs alone; the nunation only at the end of a word, and no
// maddah over a sukun.
std::vector<std::uint8_t> WordMarkFields(bool word_end) {
  std::vector<std::uint8_t> fields = {TildeBit, DoubledBit};
  for (std::uint8_t code = 1; code <= LastMarkCode; ++code) {
    if (!word_end && code >= 5 && code <= 7) continue;
    fields.push_back(code);
    if (code != DefaultMark) fields.push_back(code | DoubledBit);
    if ((code & 3) != 3 && code != DefaultMark) fields.push_back(code | TildeBit);
  }
  return fields;
}

// Two letters side by side, as every word can put them, each with the marks it can carry there
// (the left one may end the word, so it also takes the nunation): a mark touches neither the
// other letter nor the other letter's marks.
TEST_F(ShippedFontTest, MarksOfNeighboursKeepApart) {
  const std::vector<std::uint8_t> right_fields = WordMarkFields(false),
                                  left_fields = WordMarkFields(true);
  const std::array<std::vector<std::uint8_t>, 2> befores = {{{}, {Beh}}};
  const std::array<std::vector<std::uint8_t>, 2> afters = {{{}, {Beh}}};
  std::set<std::array<int, 3>> tried;
  std::map<std::string, std::string> faults;
  for (std::uint8_t a = 1; a < Tatweel; ++a) {
    for (std::uint8_t b = 1; b < Tatweel; ++b) {
      for (const auto& before : befores) {
        for (const auto& after : afters) {
          const CodeText word = BareWord(before, a, b, after);
          const GlyphStep right = GlyphStepAt(word, before.size());
          const GlyphStep left = GlyphStepAt(word, before.size() + 1);
          if (!tried.insert({right.glyph, left.glyph, right.advance}).second) continue;
          const std::int32_t left_x = PictureX - right.advance;
          const auto pair_with = [&](std::uint8_t right_marks, std::uint8_t left_marks) {
            return Picture(
                {{right.glyph, right_marks, PictureX}, {left.glyph, left_marks, left_x}});
          };
          const Bitmap bare = pair_with(0, 0);
          const Ink right_body = AddedInk(Picture({{right.glyph, 0, PictureX}}), Bitmap(1, 1));
          const Ink left_body = AddedInk(Picture({{left.glyph, 0, left_x}}), Bitmap(1, 1));
          std::vector<Ink> right_marks, left_marks;
          for (std::uint8_t marks : right_fields)
            right_marks.push_back(AddedInk(pair_with(marks, 0), bare));
          for (std::uint8_t marks : left_fields) {
            // An alif lengthens a vowel and carries no sukun.
            if (marks == DefaultMark && JoiningOf(b) == Joining::Alif) marks = 0;
            left_marks.push_back(AddedInk(pair_with(0, marks), bare));
          }
          const auto report = [&](const std::string& fault) {
            const std::string glyphs =
                "glyphs " + std::to_string(right.glyph) + " | " + std::to_string(left.glyph);
            faults.emplace(glyphs, fault + " (e.g. letter codes " + std::to_string(a) + " then " +
                                       std::to_string(b) + ")");
          };
          for (std::size_t f = 0; f < right_fields.size(); ++f) {
            if (Touch(right_marks[f], left_body)) {
              report("field " + std::to_string(right_fields[f]) +
                     " on the right touches the left letter");
            }
            for (std::size_t g = 0; g < left_fields.size(); ++g) {
              if (Touch(right_marks[f], left_marks[g])) {
                report("fields " + std::to_string(right_fields[f]) + " | " +
                       std::to_string(left_fields[g]) + " touch");
              }
            }
          }
          for (std::size_t g = 0; g < left_fields.size(); ++g) {
            if (Touch(left_marks[g], right_body)) {
              report("field " + std::to_string(left_fields[g]) +
                     " on the left touches the right letter");
            }
          }
        }
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " neighbours whose marks touch:\n"
                              << FaultReport(faults);
}

// Lines are 30 rows apart: the tallest stack of marks above a line's letters stays clear of the
// lowest marks below the line above, with a blank row between. Left out are the small meem of
// Qur'anic text and the maddah over a vowel: their stacks over a tall letter can reach the row of
// the deepest marks of the line above.
TEST_F(ShippedFontTest, StackedMarksClearTheLineAbove) {
  constexpr std::int32_t LinePitch = 30;
  // Each glyph with whether it stands for an alif, which is never doubled and takes no sukun;
  // glyph 0 carries the marks of the alif in a lam-alif.
  std::map<std::uint8_t, bool> glyphs = {{SpaceGlyph, true}};
  for (std::uint8_t code = 1; code <= LastLetterCode; ++code) {
    for (std::uint8_t glyph : JoinForms[code]) {
      if (glyph != NoGlyph) glyphs.emplace(glyph, JoiningOf(code) == Joining::Alif);
    }
  }
  // A lam-alif carries the lam's marks, and the lam never ends a word: no nunation on it.
  std::set<std::uint8_t> ligatures;
  for (const LamAlifRow& row : LamAlifForms) {
    for (std::uint8_t glyph : row.forms) glyphs.emplace(glyph, false), ligatures.insert(glyph);
  }
  std::int32_t top = 1 << 20, bottom = -(1 << 20);
  std::string top_glyph, bottom_glyph;
  for (const auto& [glyph, alif] : glyphs) {
    for (std::uint8_t marks : WordMarkFields(!ligatures.contains(glyph))) {
      const std::uint8_t code = marks & MarkCodeMask;
      if (code >= SmallMeemMark || ((marks & TildeBit) && code != 0)) continue;
      if (alif && ((marks & DoubledBit) || marks == DefaultMark)) continue;
      const Ink ink = AddedInk(Picture({{glyph, marks, PictureX}}), Bitmap(1, 1));
      if (ink.empty()) continue;
      const std::string what =
          "glyph " + std::to_string(glyph) + " with field " + std::to_string(marks);
      if (ink.top < top) top = ink.top, top_glyph = what;
      if (ink.bottom > bottom) bottom = ink.bottom, bottom_glyph = what;
    }
  }
  EXPECT_LT(bottom + 1, top + LinePitch) << bottom_glyph << " reaches row " << bottom - PictureY
                                         << ", " << top_glyph << " row " << top - PictureY;
}

// ---- Gaps and shapes that are easily misread ----------------------------------------------------

int BlankColumnsOnTheRight(const TLetterGlyph& g) {
  int n = 0;
  while (n < g.Width && g.Columns[n] == 0) ++n;
  return n;
}

int BlankColumnsOnTheLeft(const TLetterGlyph& g) {
  int n = 0;
  while (n < g.Width && g.Columns[g.Width - 1 - n] == 0) ++n;
  return n;
}

// Letters that do not join leave a gap inside a word; a word space must read as clearly wider,
// by three blank columns at least, or a word falls apart into two (as after waw in "waalnnuuru").
TEST_F(ShippedFontTest, AWordSpaceIsClearlyWiderThanAnyGapInsideAWord) {
  int widest = -1;
  std::string widest_at;
  for (std::uint8_t a = 1; a <= LastLetterCode; ++a) {
    for (std::uint8_t b = 1; b <= LastLetterCode; ++b) {
      for (const std::vector<std::uint8_t>& before : {std::vector<std::uint8_t>{}, {Beh}, {Lam}}) {
        const CodeText word = BareWord(before, a, b);
        for (const Seam& seam : SeamsOf(word, 60)) {
          if (seam.joined || seam.right_glyph == NoGlyph || seam.left_glyph == NoGlyph) continue;
          const int gap = BlankColumnsOnTheLeft(LetterGlyphs[seam.right_glyph]) +
                          BlankColumnsOnTheRight(LetterGlyphs[seam.left_glyph]);
          if (gap > widest) widest = gap, widest_at = SeamGlyphs(seam) + SeamExample(seam);
        }
      }
    }
  }
  // The narrowest word space: the least blank a word can end with, the space, and the least blank
  // a word can begin with.
  int end_blank = 1 << 10, start_blank = 1 << 10;
  std::vector<JoinFormRow> rows(JoinForms.begin() + 1, JoinForms.end());
  for (const LamAlifRow& row : LamAlifForms) rows.push_back(row.forms);
  for (const JoinFormRow& row : rows) {
    for (JoinForm form : {Isolated, Final}) {
      if (row[form] == NoGlyph) continue;
      end_blank = std::min(end_blank, BlankColumnsOnTheLeft(LetterGlyphs[row[form]]));
    }
    for (JoinForm form : {Isolated, Initial}) {
      if (row[form] == NoGlyph) continue;
      start_blank = std::min(start_blank, BlankColumnsOnTheRight(LetterGlyphs[row[form]]));
    }
  }
  const int narrowest_space = end_blank + LetterGlyphs[SpaceGlyph].Width + start_blank;
  EXPECT_GE(narrowest_space, widest + 3)
      << "widest gap inside a word: " << widest << " blank columns, " << widest_at;
}

// Ink of a sign glyph as rows of columns, moved to its top left corner, for comparing shapes.
std::vector<std::uint16_t> SignShape(const TSignGlyph& g) {
  std::vector<std::uint16_t> columns(g.Columns.begin(), g.Columns.begin() + g.Width);
  std::erase(columns, 0);  // no blank columns inside these small signs
  std::uint16_t rows = 0;
  for (std::uint16_t c : columns) rows |= c;
  for (std::uint16_t& c : columns) c = static_cast<std::uint16_t>(c >> std::countr_zero(rows));
  return columns;
}

// Rows and columns of a glyph cell, counted from its top left, for looking at shapes.
template <typename Glyph>
bool InkAt(const Glyph& g, int row, int column_from_left) {
  if (row < 0 || row >= GlyphRows || column_from_left < 0 || column_from_left >= g.Width) {
    return false;
  }
  return (g.Columns[g.Width - 1 - column_from_left] >> row & 1u) != 0;
}

// The pieces of ink of a glyph that do not touch one another, also corner to corner, each as
// (row, column from the left) points.
template <typename Glyph>
std::vector<std::vector<Point>> InkPieces(const Glyph& g) {
  std::vector<std::vector<Point>> pieces;
  std::set<std::pair<int, int>> seen;
  for (int row = 0; row < GlyphRows; ++row) {
    for (int col = 0; col < g.Width; ++col) {
      if (!InkAt(g, row, col) || seen.contains({row, col})) continue;
      std::vector<Point> piece, open = {{col, row}};
      seen.insert({row, col});
      while (!open.empty()) {
        const Point p = open.back();
        open.pop_back();
        piece.push_back(p);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if (InkAt(g, p.y + dy, p.x + dx) && seen.insert({p.y + dy, p.x + dx}).second) {
              open.push_back({p.x + dx, p.y + dy});
            }
          }
        }
      }
      pieces.push_back(piece);
    }
  }
  return pieces;
}

Ink InkOf(const std::vector<Point>& points) {
  Ink ink;
  for (const Point& p : points) ink.Add(p);
  return ink;
}

// The sign row that a letter's stroke row lines up with: digits stand on it.
constexpr int SignBaselineRow = StrokeRow + LetterBase - SignBase;

// Final and isolated kaf is the Naskh kaf: one body of the stem at the right, the flat base on
// the stroke row and its upturned left end, and apart from it the small kaf sign, off the
// baseline and clear of the stem. A stem at the left, or a sign on the base, reads as alif and a
// tooth ("laka" read as a word with yeh-hamza and alif).
TEST_F(ShippedFontTest, FinalKafIsTheNaskhKafWithItsSignInside) {
  const TLetterGlyph& kaf = LetterGlyphs[JoinForms[Kaf][Final]];
  ASSERT_EQ(kaf.Width, LetterGlyphs[JoinForms[Kaf][Isolated]].Width);
  std::vector<std::vector<Point>> pieces = InkPieces(kaf);
  ASSERT_EQ(pieces.size(), 2u) << "kaf is not a body and its sign";
  std::ranges::sort(pieces, {}, &std::vector<Point>::size);
  const Ink sign = InkOf(pieces[0]), body = InkOf(pieces[1]);
  // The stem: the body's tallest column, in the right third, from the top down to the base.
  int stem = -1, stem_top = GlyphRows;
  for (int col = 0; col < kaf.Width; ++col) {
    int top = StrokeRow;
    while (top > 0 && InkAt(kaf, top - 1, col)) --top;
    if (InkAt(kaf, StrokeRow, col) && top < stem_top) stem = col, stem_top = top;
  }
  EXPECT_GE(3 * stem, 2 * (kaf.Width - 1)) << "the stem is not at the right";
  EXPECT_LE(stem_top, StrokeRow - 7) << "the stem is short";
  int base = 0;
  for (int col = 0; col < kaf.Width; ++col) base += InkAt(kaf, StrokeRow, col) ? 1 : 0;
  EXPECT_GE(3 * base, 2 * kaf.Width) << "the base is short";
  // The upturn: the body's leftmost column rises well above the base, at the far end from the stem.
  int upturn_top = StrokeRow;
  for (const Point& p : pieces[1]) {
    if (p.x == body.left) upturn_top = std::min(upturn_top, p.y);
  }
  EXPECT_LE(body.left, 1) << "the base ends short of the left";
  EXPECT_LE(upturn_top, StrokeRow - 3) << "the left end does not turn up";
  EXPECT_LE(sign.bottom, StrokeRow - 3) << "the kaf sign stands on the base or a tooth";
  EXPECT_LT(sign.right, stem - 1) << "the kaf sign touches the stem";
  EXPECT_GT(sign.left, body.left) << "the kaf sign is outside the bowl";
}

// Yeh alone and at the end of a word has its two dots under the bowl, a blank row below it: dots
// inside the bowl stand in a row with its tip and read as three (yeh read as teh).
TEST_F(ShippedFontTest, FinalYehHasItsDotsBelowTheBowl) {
  constexpr std::uint8_t Yeh = 34, AlefMaksura = 35;
  for (JoinForm form : {Isolated, Final}) {
    const TLetterGlyph& yeh = LetterGlyphs[JoinForms[Yeh][form]];
    const TLetterGlyph& bowl = LetterGlyphs[JoinForms[AlefMaksura][form]];
    SCOPED_TRACE("yeh glyph " + std::to_string(JoinForms[Yeh][form]));
    ASSERT_EQ(yeh.Width, bowl.Width);
    Ink body, dots;
    for (int row = 0; row < GlyphRows; ++row) {
      for (int col = 0; col < yeh.Width; ++col) {
        if (InkAt(bowl, row, col)) body.Add({col, row});
        if (InkAt(yeh, row, col) && !InkAt(bowl, row, col)) dots.Add({col, row});
      }
    }
    ASSERT_EQ(dots.points.size(), 2u) << "yeh is not its dotless twin and two dots";
    EXPECT_GE(dots.top, body.bottom + 2) << "the dots are not below the bowl";
    EXPECT_GT(dots.left, body.left);
    EXPECT_LT(dots.right, body.right);
  }
}

// The digits stand on the baseline, as the letters do (the one hung below it), and the zero is
// filled and at mid height: a small solid diamond, not a ring like the five, not a dot on the
// baseline like the full stop, and smaller than the plus.
TEST_F(ShippedFontTest, DigitsStandOnTheBaselineAndTheZeroIsASolidMidHeightDiamond) {
  for (std::uint8_t sign = FirstDigitSign + 1; sign <= LastDigitSign; ++sign) {
    const std::uint16_t rows = InkRows(SignGlyphs[SignGlyphOf(sign)]);
    EXPECT_EQ(GlyphRows - 1 - std::countl_zero(rows), SignBaselineRow)
        << "digit " << sign - FirstDigitSign << " is not on the baseline";
  }
  const TSignGlyph& zero = SignGlyphs[SignGlyphOf(FirstDigitSign)];
  const std::vector<std::vector<Point>> pieces = InkPieces(zero);
  ASSERT_EQ(pieces.size(), 1u);
  const Ink ink = InkOf(pieces[0]);
  // Filled: every row and every column of its outline is one unbroken run.
  for (int row = ink.top; row <= ink.bottom; ++row) {
    int runs = 0;
    for (int col = ink.left; col <= ink.right; ++col) {
      runs += InkAt(zero, row, col) && !InkAt(zero, row, col - 1) ? 1 : 0;
    }
    EXPECT_EQ(runs, 1) << "zero has a hole or gap in row " << row;
  }
  for (int col = ink.left; col <= ink.right; ++col) {
    int runs = 0;
    for (int row = ink.top; row <= ink.bottom; ++row) {
      runs += InkAt(zero, row, col) && !InkAt(zero, row - 1, col) ? 1 : 0;
    }
    EXPECT_EQ(runs, 1) << "zero has a hole or gap in column " << col;
  }
  EXPECT_LE(ink.bottom, SignBaselineRow - 2) << "zero sits on the baseline like the full stop";
  const int one_top = std::countr_zero(InkRows(SignGlyphs[SignGlyphOf(FirstDigitSign + 1)]));
  EXPECT_GE(ink.top, one_top) << "zero reaches above the digits";
  EXPECT_NE(SignShape(zero), SignShape(SignGlyphs[SignGlyphOf(PeriodSign)]))
      << "zero drawn as the full stop";
  const TSignGlyph& plus = SignGlyphs[SignGlyphOf(7)];
  const Ink plus_ink = InkOf(InkPieces(plus)[0]);
  EXPECT_LT(ink.right - ink.left, plus_ink.right - plus_ink.left) << "zero as wide as the plus";
  EXPECT_LT(ink.bottom - ink.top, plus_ink.bottom - plus_ink.top) << "zero as tall as the plus";
}

// The maddah over a letter and the madda of alif madda are one wavy shape, not a bar and a wave.
TEST_F(ShippedFontTest, TheMaddahMarkIsTheMaddaOfAlifMadda) {
  const TMarkGlyph& maddah = MarkGlyphs[TildeMarkGlyph];
  std::vector<std::uint16_t> mark(maddah.Columns.begin(), maddah.Columns.begin() + maddah.Width);
  for (std::uint8_t glyph : JoinForms[AlifMadda]) {
    SCOPED_TRACE("alif madda glyph " + std::to_string(glyph));
    const TLetterGlyph& alif = LetterGlyphs[glyph];
    // The madda: the rows above the blank row over the stem.
    std::vector<std::uint16_t> madda(alif.Columns.begin(), alif.Columns.begin() + alif.Width);
    const std::uint16_t rows = InkRows(alif);
    const int gap = std::countr_one(static_cast<std::uint16_t>(rows >> std::countr_zero(rows)));
    for (std::uint16_t& c : madda)
      c &= static_cast<std::uint16_t>((1u << (std::countr_zero(rows) + gap)) - 1);
    std::erase(madda, 0);
    std::vector<std::uint16_t> wave = mark;
    std::erase(wave, 0);
    const auto normal = [](std::vector<std::uint16_t> columns) {
      std::uint16_t all = 0;
      for (std::uint16_t c : columns) all |= c;
      for (std::uint16_t& c : columns) c = static_cast<std::uint16_t>(c >> std::countr_zero(all));
      return columns;
    };
    EXPECT_EQ(normal(madda), normal(wave));
    EXPECT_GT(std::popcount(InkRows(maddah)), 1) << "the maddah is a flat bar";
  }
}

// Kaf joining forward has the Naskh form, not a bare "<": it rises to the height of kaf alone,
// and its top stroke starts at the right and slants down over the base, across most of the glyph.
TEST_F(ShippedFontTest, KafJoiningForwardHasItsLongSlantedTopStroke) {
  const TLetterGlyph& alone = LetterGlyphs[JoinForms[Kaf][Isolated]];
  const TLetterGlyph& joining = LetterGlyphs[JoinForms[Kaf][Initial]];
  const auto top_row = [](const TLetterGlyph& g) { return std::countr_zero(InkRows(g)); };
  const int top = top_row(joining);
  EXPECT_LE(top, top_row(alone) + 1) << "kaf joining forward is lower than kaf alone";
  const auto upper_rows = static_cast<std::uint16_t>(0xF << top);  // the top stroke's four rows
  int right = joining.Width, left = -1;
  for (int i = 0; i < joining.Width; ++i) {
    if ((joining.Columns[i] & upper_rows) == 0) continue;
    right = std::min(right, i);
    left = std::max(left, i);
  }
  EXPECT_LE(right, 1) << "the top stroke starts away from the right edge";
  EXPECT_GE(3 * (left - right + 1), 2 * joining.Width)
      << "the top stroke is short, as in a bare \"<\"";
}

}  // namespace
}  // namespace sulam

namespace sulam {
namespace {

// The file as the font's editors keep it: the 167 blocks of the font with its extension, of 17
// lines, each line ended by CR LF, and no row line shorter than its glyph (the loader reads the
// missing end of a line as blank).
TEST_F(ShippedFontTest, TheFileIsBlocksOfCrLfLinesAsLongAsTheirGlyphs) {
  std::ifstream in{std::string(FontFileName), std::ios::binary};
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(bytes.ends_with("\r\n")) << "the last line has no CR LF";
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", from);
    lines.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  constexpr int BlockLines = 1 + GlyphRows;
  ASSERT_EQ(lines.size(), std::size_t{BlockLines} * FontBlockCount);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_EQ(lines[n].find_first_of("\r\n"), std::string::npos)
        << "line " << n + 1 << ": a lone CR or LF";
  }
  for (std::size_t block = 0; block * BlockLines < lines.size(); ++block) {
    const std::string& header = lines[block * BlockLines];
    const std::size_t width = std::min<std::size_t>(header.size(), FontLineChars) - 1;
    // A letter's rows carry their T or B marker in the column after the glyph.
    const std::size_t needed = width + (FontBlocks[block].set == GlyphSetKind::Letter ? 1 : 0);
    for (int row = 0; row < GlyphRows && width > 0; ++row) {
      EXPECT_GE(lines[block * BlockLines + 1 + row].size(), needed)
          << "line " << block * BlockLines + 2 + row << " is shorter than its glyph";
    }
  }
}

// The marks of a letter are placed from its anchor, its "T" row and its "B" row: each glyph the
// layout draws has an anchor, nothing inked above its T row and nothing below its B row.
TEST_F(ShippedFontTest, EverySelectableLetterHasAnAnchorAndMarkRowsOutsideItsInk) {
  for (std::uint8_t glyph : SelectableLetterGlyphs()) {
    SCOPED_TRACE("letter glyph " + std::to_string(glyph));
    const TLetterGlyph& letter = LetterGlyphs[glyph];
    EXPECT_NE(letter.Anchor, 0) << "no M in the header";
    const std::uint16_t rows = InkRows(letter);
    if (rows == 0) continue;
    EXPECT_LE(letter.Top, std::countr_zero(rows)) << "ink above the T row";
    const int lowest_ink = GlyphRows - 1 - std::countl_zero(rows);
    if (letter.Bottom != 0) {
      EXPECT_GE(GlyphRows - letter.Bottom, lowest_ink) << "ink below the B row";
    }
  }
}

}  // namespace
}  // namespace sulam

namespace sulam {
namespace {

// Every stack of marks on every letter: the marks keep a blank row and column from the letter's
// ink, its dots included (a shadda right over teh's dots reads as theh), and each mark of a stack
// keeps one from the marks under it (shadda, vowel and maddah would read as one blob); so does the
// superscript alef on a shadda and fatha.
TEST_F(ShippedFontTest, StackedMarksKeepABlankRowFromTheDotsAndFromEachOther) {
  std::map<std::string, std::string> faults;
  for (std::uint8_t glyph : SelectableLetterGlyphs()) {
    if (glyph == SpaceGlyph) continue;
    const Bitmap bare = Picture({{glyph, 0, PictureX}});
    const Ink body = AddedInk(bare, Bitmap(1, 1));
    for (std::uint8_t marks : MarkFields(true, true)) {
      const Ink mark = AddedInk(Picture({{glyph, marks, PictureX}}), bare);
      if (Touch(mark, body)) {
        faults.emplace("glyph " + std::to_string(glyph) + ", field " + std::to_string(marks),
                       "touches the letter or its dots");
      }
      // Each mark of the stack against the marks under it, added one at a time.
      std::uint8_t under = 0;
      for (std::uint8_t bit :
           {DoubledBit, static_cast<std::uint8_t>(marks & MarkCodeMask), TildeBit}) {
        if ((marks & bit) == 0 || bit == 0) continue;
        const auto with = static_cast<std::uint8_t>(under | bit);
        const Bitmap lower = Picture({{glyph, under, PictureX}});
        const Ink added = AddedInk(Picture({{glyph, with, PictureX}}), lower);
        if (under != 0 && Touch(added, AddedInk(lower, bare))) {
          faults.emplace("glyph " + std::to_string(glyph) + ", field " + std::to_string(with),
                         "touches the mark under it (field " + std::to_string(under) + ")");
        }
        under = with;
      }
    }
  }
  for (std::uint8_t code = 1; code <= LastLetterCode; ++code) {
    if (code == Tatweel) continue;
    constexpr std::uint8_t Fatha = 1;
    CodeText word, word_with_alef;
    AppendPair(word, MakePair(code, Fatha | DoubledBit));
    word_with_alef = word;
    AppendPair(word_with_alef, MakePair(SignLetter, AttachedSuperscriptAlef));
    Bitmap under(PictureX + 8, PictureY + 40), with(PictureX + 8, PictureY + 40);
    DrawWord(under, PictureX, PictureY, word);
    DrawWord(with, PictureX, PictureY, word_with_alef);
    if (Touch(AddedInk(with, under), AddedInk(under, Bitmap(1, 1)))) {
      faults.emplace("letter code " + std::to_string(code),
                     "the superscript alef touches the shadda and fatha");
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << FaultReport(faults);
}

// The extension glyphs: the open tanwin's two strokes stand apart from one another and offset, not
// one over the other as in the ordinary tanwin; the ring's ends and middle meet on its top and
// bottom rows; the separators inside numbers are unlike the full stop and the comma.
TEST_F(ShippedFontTest, TheOpenTanwinAndTheVerseRingHaveTheirShapes) {
  for (std::uint8_t open : {OpenFathatanGlyph, OpenKasratanGlyph}) {
    SCOPED_TRACE("mark glyph " + std::to_string(open));
    const std::vector<std::vector<Point>> strokes = InkPieces(MarkGlyphs[open]);
    ASSERT_EQ(strokes.size(), 2u);
    const Ink a = InkOf(strokes[0]), b = InkOf(strokes[1]);
    EXPECT_NE(a.left, b.left) << "the strokes stand one over the other";
    EXPECT_TRUE(a.bottom < b.top || b.bottom < a.top) << "the strokes are side by side";
  }
  EXPECT_GE(InkPieces(MarkGlyphs[OpenDammatanGlyph]).size(), 2u);
  const TSignGlyph &right = SignGlyphs[VerseRingRightGlyph], &left = SignGlyphs[VerseRingLeftGlyph],
                   &middle = SignGlyphs[VerseRingMiddleGlyph];
  ASSERT_GT(middle.Width, 0);
  const std::uint16_t strokes = middle.Columns[0];
  for (int i = 0; i < middle.Width; ++i) EXPECT_EQ(middle.Columns[i], strokes);
  EXPECT_EQ(std::popcount(strokes), 2) << "the middle is not a top and a bottom stroke";
  EXPECT_EQ(right.Columns[right.Width - 1] & strokes, strokes) << "the right end meets the middle";
  EXPECT_EQ(left.Columns[0] & strokes, strokes) << "the left end meets the middle";
  // The digits stand inside the ring, clear of its strokes.
  for (std::uint8_t digit = FirstDigitSign; digit <= LastDigitSign; ++digit) {
    const std::uint16_t rows = InkRows(SignGlyphs[SignGlyphOf(digit)]);
    EXPECT_GT(std::countr_zero(rows), std::countr_zero(strokes) + 1);
    EXPECT_LT(GlyphRows - std::countl_zero(rows), GlyphRows - std::countl_zero(strokes) - 1);
    EXPECT_LE(SignGlyphs[SignGlyphOf(digit)].Width, middle.Width);
  }
  EXPECT_NE(SignShape(SignGlyphs[DecimalSeparatorGlyph]), SignShape(SignGlyphs[SignGlyphOf(1)]));
  EXPECT_NE(SignShape(SignGlyphs[ThousandsSeparatorGlyph]),
            SignShape(SignGlyphs[SignGlyphOf(CommaSign)]));
}

}  // namespace
}  // namespace sulam
