// Checks of the shipped arabfont.txt: every glyph the tables can pick exists, marks sit where the
// painter expects them, joined letters meet on one stroke row, unjoined ones keep apart, and marks
// stay clear of their letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "font/glyphs.h"
#include "layout/join_tables.h"
#include "layout/word_layout.h"
#include "translit/codetext.h"

namespace sulam {
namespace {

constexpr int StrokeRow = 11;   // the joining stroke's row in every letter glyph
constexpr int LetterBase = 12;  // text row of a letter glyph's row 0
constexpr std::uint8_t Beh = 8;
// The glyphs of kasra, kasratan, standing kasra and kasra with low meem.
constexpr std::array<int, 4> MarksBelow = {2, 6, 10, 14};

bool IsMarkBelow(int glyph) { return std::ranges::find(MarksBelow, glyph) != MarksBelow.end(); }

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
  for (std::uint8_t alif = Alif; alif <= AlifMadda; ++alif) {
    const int alif_width = LetterGlyphs[JoinForms[alif][Final]].Width;
    for (JoinForm form : {Initial, Medial}) {
      const std::uint8_t glyph = LamAlifGlyph(alif, form);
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
    const Joining previous = i > 0 ? JoiningOf(LetterCodeOf(PairAt(word, i - 1))) : Joining::None;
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
          CodeText word;
          for (std::uint8_t code : before) AppendPair(word, MakePair(code, 0));
          AppendPair(word, MakePair(a, 0));
          AppendPair(word, MakePair(b, 0));
          for (std::uint8_t code : after) AppendPair(word, MakePair(code, 0));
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

}  // namespace
}  // namespace sulam
