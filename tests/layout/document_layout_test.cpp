#include "layout/document_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/line_layout.h"
#include "test_font.h"
#include "translit/abjad_tally.h"
#include "translit/latin_reader.h"

namespace sulam {
namespace {

constexpr int SpaceWidth = 4;
constexpr int StrokeWidth = 11;  // glyph 71, the elongation stroke "#" in every form

class DocumentTest : public ::testing::Test {
 protected:
  const Font font_ = testing::IdentityFont({{0, SpaceWidth}, {71, StrokeWidth}});
};

std::vector<std::string> LatinLines(const Document& document) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < document.LineCount(); ++i) lines.emplace_back(document.Latin(i));
  return lines;
}

// What the document must hold for a text: each line's codes those of reading it alone, the tally
// that of all of them, and the text itself given back as it was.
void ExpectReadAlone(const Document& document, std::string_view text) {
  CodeText all;
  for (std::size_t i = 0; i < document.LineCount(); ++i) {
    const CodeText alone = LatinToCodes(document.Latin(i));
    EXPECT_EQ(document.Codes(i), alone) << "line " << i;
    EXPECT_EQ(document.LineTally(i), AbjadTotalsOf(alone)) << "line " << i;
    all += alone;
  }
  EXPECT_EQ(document.TallyText(), AbjadTally(all));
  EXPECT_EQ(document.Text(), text);
  EXPECT_EQ(document.TextSize(), text.size());
}

TEST_F(DocumentTest, SplitsAtLineFeedsAndKeepsTheLineEnds) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
    std::vector<LineEnd> ends;
    bool final_break;
  };
  using enum LineEnd;
  const std::vector<Case> cases = {
      {"", {""}, {None}, false},
      {"kitaabun", {"kitaabun"}, {None}, false},
      {"kitaabun\n", {"kitaabun", ""}, {Lf, None}, true},
      {"kitaabun\r\nqalamun\n", {"kitaabun", "qalamun", ""}, {CrLf, Lf, None}, true},
      {"a\n\nb", {"a", "", "b"}, {Lf, Lf, None}, false},
      {"\n", {"", ""}, {Lf, None}, true},
      {"a\rb\r", {"a\rb\r"}, {None}, false},  // a lone CR is no line break
      {"a\r\r\nb", {"a\r", "b"}, {CrLf, None}, false},
  };
  for (const Case& c : cases) {
    const Document document(c.text);
    EXPECT_EQ(LatinLines(document), c.lines) << c.text;
    std::vector<LineEnd> ends;
    for (std::size_t i = 0; i < document.LineCount(); ++i) ends.push_back(document.End(i));
    EXPECT_EQ(ends, c.ends) << c.text;
    EXPECT_EQ(document.EndsWithLineBreak(), c.final_break) << c.text;
    ExpectReadAlone(document, c.text);
  }
}

// Brackets left open and a letter typed once at a line's end do not reach into the next line,
// whichever reader path the lines take (a few lines are read one by one, many together).
TEST_F(DocumentTest, EachLineIsReadAlone) {
  for (const int copies : {1, 20}) {
    std::string text;
    for (int k = 0; k < copies; ++k) text += "[@l\nkitaabu\nb\nba\r\n12\n34 [b]\n";
    const Document document(text);
    ASSERT_EQ(document.LineCount(), 6u * copies + 1);
    ExpectReadAlone(document, text);
    EXPECT_EQ(document.Codes(1), LatinToCodes("kitaabu"));
  }
}

TEST_F(DocumentTest, AnEditReadsOnlyTheLinesItChanges) {
  std::string text;
  for (int k = 0; k < 100; ++k) text += "## ###\r\n";
  Document document(text);
  const std::int32_t width = 40;  // "##" fits, " ###" wraps: two picture lines each
  ASSERT_EQ(document.PictureHeight(font_, width), 100 * 2 * LinePitch);
  const std::uint64_t read = document.LinesRead();

  struct Edit {
    std::size_t first, count;
    std::string_view text;
    std::uint64_t lines_read;
  };
  const Edit edits[] = {
      {5, 1, "[bab", 1},                // one line typed in
      {7, 1, "#\n\nkaataba", 3},        // Enter pressed twice in a line
      {0, 3, "", 1},                    // lines cut
      {3, 0, "b\nb", 2},                // lines put in before line 3
      {std::string::npos, 0, "ba", 2},  // after the last line, which is read again
  };
  for (const Edit& edit : edits) {
    const std::uint64_t before = document.LinesRead();
    const std::size_t line_count = document.LineCount();
    document.ReplaceLines(std::min(edit.first, line_count), edit.count, edit.text);
    EXPECT_EQ(document.LinesRead() - before, edit.lines_read) << edit.text;
    EXPECT_EQ(document.LineCount(),
              line_count - edit.count + edit.lines_read - (edit.first > line_count ? 1 : 0))
        << edit.text;
    // The same as a document read afresh from its text, at the measured width.
    const std::string now = document.Text();
    const Document fresh(now);
    ExpectReadAlone(document, now);
    EXPECT_EQ(document.PictureHeight(font_, width), fresh.PictureHeight(font_, width)) << edit.text;
    for (std::size_t i = 0; i <= document.LineCount(); ++i)
      ASSERT_EQ(document.LineTop(i, font_, width), fresh.LineTop(i, font_, width))
          << edit.text << " " << i;
  }
  EXPECT_GT(read, 0u);
  // New lines take the line end of the line they replaced, or the text's own.
  EXPECT_EQ(document.End(0), LineEnd::CrLf);
  EXPECT_EQ(document.LineBreak(), "\r\n");
  EXPECT_EQ(document.End(document.LineCount() - 2), LineEnd::CrLf);
  EXPECT_EQ(document.End(document.LineCount() - 1), LineEnd::None);
}

// A CR at the end of a line that takes an LF after it is part of the line end, as it would be in
// the text: the document stays the one its text reads as.
TEST_F(DocumentTest, ACrBeforeANewLineFeedJoinsTheLineEnd) {
  Document appended("ab\r");
  appended.ReplaceLines(1, 0, "c");
  Document replaced("a\nb");
  replaced.ReplaceLines(0, 1, "x\r");
  for (const Document* document : {&appended, &replaced}) {
    EXPECT_EQ(document->End(0), LineEnd::CrLf);
    EXPECT_FALSE(document->Latin(0).ends_with('\r'));
    ExpectReadAlone(*document, document->Text());
    EXPECT_EQ(LatinLines(Document(document->Text())), LatinLines(*document));
  }
  EXPECT_EQ(appended.Text(), "ab\r\nc");
  EXPECT_EQ(replaced.Text(), "x\r\nb");
}

TEST_F(DocumentTest, TallyStartIsTheStartOfTheTally) {
  const Document document("bab\n\nlam\n");
  const std::string whole = document.TallyText();
  EXPECT_EQ(whole, AbjadTally(LatinToCodes("bab") + LatinToCodes("lam")));
  for (std::size_t n = 0; n <= whole.size() + 2; ++n)
    EXPECT_EQ(document.TallyStart(n), whole.substr(0, n)) << n;
}

// Heights from the layout itself: each line drawn alone on a tall canvas, the next starting one
// LinePitch below the last line the layout used.
TEST_F(DocumentTest, LinesTakeThePictureLinesTheLayoutGivesThem) {
  struct Case {
    std::string_view text;
    std::int32_t width;              // of the text: the picture is PictureRightMargin wider
    std::vector<int> picture_lines;  // of each line
  };
  const std::vector<Case> cases = {
      {"", 40, {1}},
      {"##\n\n##", 40, {1, 1, 1}},
      {"## ### ##\n", 40, {3, 0}},        // the break ends the line and begins no new one
      {"##### ##", 40, {3}},              // a word wider than the line leaves the first empty
      {"## ## ## ## ##\n#", 50, {3, 1}},  // two words of 22 and a space fit in 49 columns
      {"\n\n", 10, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Document document(c.text);
    const std::int32_t picture = c.width + PictureRightMargin;
    std::int64_t top = 0;
    for (std::size_t i = 0; i < document.LineCount(); ++i) {
      EXPECT_EQ(document.LineTop(i, font_, picture), top) << c.text << " line " << i;
      EXPECT_EQ(document.LineHeight(i, font_, picture), c.picture_lines[i] * LinePitch)
          << c.text << " line " << i;
      top += c.picture_lines[i] * LinePitch;
    }
    EXPECT_EQ(document.PictureHeight(font_, picture), top) << c.text;
    // The line layout agrees: drawn alone, a line's last word goes on its last picture line.
    for (std::size_t i = 0; i < document.LineCount(); ++i) {
      if (c.picture_lines[i] == 0) continue;
      Bitmap tall(c.width, 1000);
      LineLayout layout(tall, font_, c.width - 1, 0);
      const std::size_t used = layout.LayWords(document.Codes(i));
      layout.LayLastWord(document.Codes(i).substr(used));
      EXPECT_EQ(layout.LineTop(), (c.picture_lines[i] - 1) * LinePitch) << c.text << " " << i;
    }
  }
}

TEST_F(DocumentTest, LineAtRowAndPlaceAt) {
  // Text 40 wide: "## ###" is one picture line (22 + 4 + 33 > 40, so "###" wraps: two lines),
  // then an empty line, then "#". The margin right of the text moves no column.
  const Document document("## ###\n\n#\n");
  const std::int32_t w = 40 + PictureRightMargin;
  EXPECT_EQ(document.LineAtRow(-5, font_, w), 0u);
  EXPECT_EQ(document.LineAtRow(2 * LinePitch - 1, font_, w), 0u);
  EXPECT_EQ(document.LineAtRow(2 * LinePitch, font_, w), 1u);
  EXPECT_EQ(document.LineAtRow(3 * LinePitch, font_, w), 2u);
  // Below the picture: the empty line after the final break, which shows nothing.
  EXPECT_EQ(document.LineAtRow(100 * LinePitch, font_, w), 3u);

  struct Click {
    std::int32_t x;
    std::int64_t row;
    std::size_t line, offset;
  };
  const Click clicks[] = {
      {39, 5, 0, 0},  // on "##", drawn from column 39 to 18
      {18, 5, 0, 0},
      {2, 5, 0, 0},               // left of the only word of its picture line
      {39, LinePitch + 5, 0, 3},  // "###" on the second picture line
      {0, LinePitch + 29, 0, 3},
      {20, 2 * LinePitch + 3, 1, 0},  // the empty line
      {30, 3 * LinePitch, 2, 0},
  };
  for (const Click& c : clicks) {
    const TextPlace place = document.PlaceAt(c.x, c.row, font_, w);
    EXPECT_EQ(place.line, c.line) << c.x << "," << c.row;
    EXPECT_EQ(place.latin_offset, c.offset) << c.x << "," << c.row;
  }
  for (const Click& c : clicks) {
    EXPECT_EQ(document.RowOf({c.line, c.offset}, font_, w) / LinePitch, c.row / LinePitch)
        << c.line << ":" << c.offset;
  }
  // A line of many picture lines, one word each, whose starts are kept.
  std::string many;
  for (int k = 0; k < 40; ++k) many += k == 0 ? "##" : " ##";
  const Document long_line("#\n" + many);
  for (int k = 0; k < 40; ++k) {
    const std::int64_t row = (1 + k) * LinePitch;
    EXPECT_EQ(long_line.PlaceAt(39, row + 5, font_, w).latin_offset, 3u * k) << k;
    EXPECT_EQ(long_line.RowOf({1, 3u * k + 1}, font_, w), row) << k;
  }
  EXPECT_EQ(long_line.PictureHeight(font_, w), 41 * LinePitch);
  // Two words on one picture line at a wider width: "##" 69..48, space, "###" 43..11.
  const Document wide("## ###");
  const std::int32_t wide_w = 70 + PictureRightMargin;
  EXPECT_EQ(wide.PlaceAt(48, 0, font_, wide_w).latin_offset, 0u);
  EXPECT_EQ(wide.PlaceAt(45, 0, font_, wide_w).latin_offset, 3u);  // the space goes with the next
  EXPECT_EQ(wide.PlaceAt(11, 0, font_, wide_w).latin_offset, 3u);
}

}  // namespace
}  // namespace sulam
