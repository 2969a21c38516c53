#include "translit/latin_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pair_notation.h"

namespace sulam {
namespace {

class LatinReaderTest : public testing::Test {};

TEST_F(LatinReaderTest, InitialTextGivesItsThirtyTwoPairs) {
  const CodeText codes = LatinToCodes(InitialText);
  EXPECT_EQ(PairCount(codes), 32u);
  EXPECT_EQ(Notation(codes),
            "8/3 18/8 37/0 37/0 37/0 37/0 37/0 30/3 S0 4/0 29/0 29/25 32/3 S0 4/0 29/0 16/17 "
            "12/8 30/9 31/3 S0 4/0 29/0 16/17 12/3 34/8 37/0 37/0 37/0 37/0 37/0 30/3");
}

struct ReaderCase {
  std::string text;
  const char* pairs;
};

TEST_F(LatinReaderTest, Rules) {
  const ReaderCase cases[] = {
      // Nothing readable.
      {"", ""},
      {"_", ""},
      {"^", ""},
      {"e", ""},
      {"[a]", ""},
      {"g", ""},
      {"N", ""},
      {"U", ""},
      {"\xC3\xA9\xFF", ""},
      {"]", ""},
      {"__", ""},
      {"[[", ""},
      // A letter at the end gets the default mark.
      {"b", "8/8"},
      {"ba", "8/1"},
      {"bb", "8/24"},
      {"k", "28/8"},
      // Two characters win over one.
      {"kh", "13/8"},
      {"k_h", "28/8 12/8"},
      {"ts", "10/8"},
      {"t_s", "9/8 18/8"},
      {"Y`", "2/8"},
      {"y`", "34/8 1/8"},
      // Doubling compares the letter's own spelling.
      {"shsh", "20/24"},
      {"ssh", "18/24 12/8"},
      {"sys", "19/8 18/8"},
      {"bbb", "8/24 8/8"},
      {"##", "37/0 37/0"},
      // Underscore, and vowels without a letter on the carrier.
      {"b_a", "8/8 4/1"},
      {"a", "4/1"},
      {"aa", "4/1 4/0"},
      {"#a", "37/0 4/1"},
      {"ba_i", "8/1 4/3"},
      {"b__a", "8/8 4/1"},  // the second "_" reaches the matching and is dropped
      // Long vowels.
      {"bii", "8/3 34/8"},
      {"buu", "8/2 33/8"},
      {"bai", "8/1 34/8"},
      {"bau", "8/1 33/8"},
      {"bbaa", "8/17 4/0"},
      {"shshaa", "20/17 4/0"},
      // No mark after the letter: the default.
      {"bA", "8/8 7/8"},
      {"be", "8/8"},
      {"baA", "8/9"},
      {"baN", "8/5"},
      {"b*", "8/4"},
      {"biM", "8/15"},
      {"buU", "8/10"},
      // Tilde.
      {"ba~", "8/33"},
      {"b~", "8/40"},
      {"b~a", "8/40 4/1"},
      {"baa~", "8/1 4/32"},
      {"bb~", "8/56"},
      {".~", "S1 4/40"},
      {"#~", "37/0 4/40"},
      {"b~~", "8/40 4/40"},
      {"[~]", "4/32"},
      // Bracket mode.
      {"[ba]", "8/0"},
      {"[bb]", "8/16"},
      {"[b~]", "8/32"},
      {"[ba~]", "8/0 4/32"},
      {"[b]a", "8/0 4/1"},
      {"b[a]", "8/8"},
      {"[]b", "8/0"},
      {"[x][y]", "S9 34/8"},
      {"[bA]", "8/0 7/0"},
      {"[b", "8/0"},
      // Signs come before letters.
      {"x", "S9"},
      {"^M", "S17"},
      {"^A", "7/8"},
      {"b^M", "8/8 S17"},
      {"\"", "S12"},
      // Numbers are stored reversed; a period, comma, colon or solidus belongs to one only
      // between two digits.
      {"12,345", "S53 S52 S51 S2 S50 S49"},
      {"1.5", "S53 S1 S49"},
      {"3.14", "S52 S49 S1 S51"},
      {"1.5.7", "S55 S1 S53 S1 S49"},
      {",12", "S2 S50 S49"},
      {"12,", "S50 S49 S2"},
      {"1,", "S49 S2"},
      {",1", "S2 S49"},
      {"12 34", "S50 S49 S0 S52 S51"},
      {"1,,2", "S49 S2 S2 S50"},
      {"1.,2", "S49 S1 S2 S50"},
      {"2024, 1, 3.", "S52 S50 S48 S50 S2 S0 S49 S2 S0 S51 S1"},
      {"1bu2", "S49 8/2 S50"},
      {"12:05", "S53 S48 S3 S50 S49"},
      {"1/2", "S50 S10 S49"},
      {"15/3/2024", "S52 S50 S48 S50 S10 S51 S10 S53 S49"},
      {":12/ 1:", "S3 S50 S49 S10 S0 S49 S3"},
      {"1::2 1/:2", "S49 S3 S3 S50 S0 S49 S10 S3 S50"},
      {"1:2.5", "S53 S1 S50 S3 S49"},
      {"1,b2", "S49 S2 8/8 S50"},
  };
  for (const ReaderCase& c : cases)
    EXPECT_EQ(Notation(LatinToCodes(c.text)), c.pairs) << '"' << c.text << '"';
}

TEST_F(LatinReaderTest, AppendKeepsWhatIsThereAndReversesOnlyTheNewRun) {
  CodeText codes = LatinToCodes("12");
  AppendLatinToCodes("34", codes);
  EXPECT_EQ(Notation(codes), "S50 S49 S52 S51");
}

TEST_F(LatinReaderTest, ReverseDigitRunsOnItsOwn) {
  CodeText codes = FromNotation("S2 S48 S2 S49 8/8 S50 S51 S2 S1 S52 S1 S2 S53");
  ReverseDigitRuns(codes);
  EXPECT_EQ(Notation(codes), "S2 S49 S2 S48 8/8 S51 S50 S2 S1 S52 S1 S2 S53");
}

TEST_F(LatinReaderTest, EveryByteValueIsReadOrDropped) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (int rep = 0; rep < 3; ++rep) all += all;
  const CodeText codes = LatinToCodes(all);
  ASSERT_EQ(codes.size() % 2, 0u);
  for (std::size_t i = 0; i < PairCount(codes); ++i) {
    const CodePair p = PairAt(codes, i);
    EXPECT_TRUE(IsLetterByte(p.letter_byte) && IsMarkByte(p.mark_byte));
    EXPECT_LE(LetterCodeOf(p), LastLetterCode);
    if (IsSignPair(p)) {
      EXPECT_LE(FieldOf(p), LastSignCode);
    }
  }
}

// A letter keeps MaxFurtherMarksOfALetter further marks and drops the rest, and so does a run of
// them that follows no letter; a space, a letter or a line end begins a new run. Read whole, step
// by step and as lines alike.
TEST_F(LatinReaderTest, FurtherMarksOfALetterAreCapped) {
  const auto marks = [](std::size_t n, const char* spelling = "^a") {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) text += spelling;
    return text;
  };
  const std::size_t max = MaxFurtherMarksOfALetter;
  const auto further_pairs = [](CodeView codes) {
    std::vector<std::size_t> runs{0};
    for (std::size_t i = 0; i < PairCount(codes); ++i) {
      if (IsAttachedSignPair(PairAt(codes, i))) {
        ++runs.back();
      } else if (runs.back() != 0) {
        runs.push_back(0);
      }
    }
    if (runs.back() == 0) runs.pop_back();
    return runs;
  };
  using Runs = std::vector<std::size_t>;
  struct Case {
    std::string text;
    Runs runs;
  };
  const Case cases[] = {
      {std::string("b").append(marks(max)), {max}},
      {std::string("b").append(marks(max + 500)).append("a"), {max}},
      {marks(max + 3), {max}},  // no letter before them
      {std::string("b")
           .append(marks(max + 1))
           .append(" ")
           .append(marks(max + 1, "^m"))
           .append("ba")
           .append(marks(7)),
       {max, max, 7}},
      {std::string("bi").append(marks(max - 1)).append("b").append(marks(max + 1)), {max - 1, max}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(further_pairs(LatinToCodes(c.text)), c.runs);
    EXPECT_EQ(LatinToCodesStepByStep(c.text), LatinToCodes(c.text));
  }
  // Each line's run is its own, even when the line before ends in marks.
  std::string text = "b";
  text.append(marks(max + 2)).append("\n").append(marks(5)).append("\nb").append(marks(max + 9));
  CodeText lines;
  std::vector<std::size_t> ends;
  AppendLatinLinesToCodes(text, lines, ends);
  ASSERT_EQ(ends.size(), 3u);
  const CodeView all(lines);
  EXPECT_EQ(further_pairs(all.substr(0, ends[0])), Runs{max});
  EXPECT_EQ(further_pairs(all.substr(ends[0], ends[1] - ends[0])), Runs{5});
  EXPECT_EQ(further_pairs(all.substr(ends[1])), Runs{max});
}

}  // namespace
}  // namespace sulam
