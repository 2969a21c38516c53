#include "translit/search_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pair_notation.h"
#include "translit/reader_index.h"
#include "translit/search_index.h"

namespace sulam {
namespace {

class SearchListsTest : public testing::Test {};

TEST_F(SearchListsTest, SplitsPutExactlyTheTwoCharacterSpellingsFirst) {
  struct Case {
    const char* name;
    const TSearchList& list;
    int first, last, split, last_code;
  };
  const Case cases[] = {
      {"letters", LetterSearch(), 1, 41, 18, 41},
      {"marks", MarkSearch(), 0, 15, 9, 15},
      {"signs", SignSearch(), 0, 59, 32, 58},  // and "%", a second spelling of 43
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.list.First, c.first);
    EXPECT_EQ(c.list.Last, c.last);
    EXPECT_EQ(c.list.Split, c.split);
    std::vector<bool> seen(c.last + 1, false);
    for (int k = c.first; k <= c.last; ++k) {
      EXPECT_EQ(c.list.Entries[k].Spelling.size() == 2, k < c.split) << "entry " << k;
      seen[c.list.Entries[k].Code] = true;
    }
    for (int code = c.first; code <= c.last_code; ++code)
      EXPECT_TRUE(seen[code]) << "code " << code;
  }
  EXPECT_EQ(LetterSplit(), 18);
  EXPECT_EQ(MarkSplit(), 9);
  EXPECT_EQ(SignSplit(), 32);
}

TEST_F(SearchListsTest, LookupIsExactAndCaseSensitive) {
  struct Case {
    const TSearchList& list;
    std::string text;
    int code;
  };
  const Case cases[] = {
      // clang-format off
      {LetterSearch(), "k", 28},   {LetterSearch(), "kh", 13},  {LetterSearch(), "K", NotFound},
      {LetterSearch(), "Y`", 2},   {LetterSearch(), "#", 37},   {LetterSearch(), "`", 1},
      {LetterSearch(), "", NotFound}, {LetterSearch(), "kk", NotFound}, {LetterSearch(), "khh", NotFound},
      {MarkSearch(), "iM", 15},    {MarkSearch(), "*", 4},      {MarkSearch(), "", NotFound},
      {MarkSearch(), "N", NotFound}, {MarkSearch(), "ab", NotFound},
      {SignSearch(), " ", 0},      {SignSearch(), "^R", 30},    {SignSearch(), "9", 57},
      {SignSearch(), "^", NotFound}, {SignSearch(), "^A", NotFound}, {SignSearch(), "", NotFound},
      {SignSearch(), "^[", 41},    {SignSearch(), "^%", 43},    {SignSearch(), "%", 43},
      {SignSearch(), "^=", 58},    {SignSearch(), "[", NotFound},
      // clang-format on
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindSpelling(c.list, c.text), c.code) << '"' << c.text << '"';
}

// The index must answer every string of one or two bytes as the scan does.
TEST_F(SearchListsTest, IndexAgreesWithTheScanOnEveryShortString) {
  const TSearchIndex& index = SearchIndex();
  const std::pair<SpellingList, const TSearchList*> lists[] = {
      {SpellingList::Letters, &LetterSearch()},
      {SpellingList::Marks, &MarkSearch()},
      {SpellingList::Signs, &SignSearch()},
  };
  for (const auto& [kind, list] : lists) {
    for (int c1 = 0; c1 < 256; ++c1) {
      const std::string one(1, static_cast<char>(c1));
      ASSERT_EQ(index.FindOne(kind, static_cast<unsigned char>(c1)), FindSpelling(*list, one));
      for (int c2 = 0; c2 < 256; ++c2) {
        const std::string two{static_cast<char>(c1), static_cast<char>(c2)};
        ASSERT_EQ(
            index.FindTwo(kind, static_cast<unsigned char>(c1), static_cast<unsigned char>(c2)),
            FindSpelling(*list, two))
            << c1 << ' ' << c2;
      }
    }
  }
  for (std::size_t row = 0; row < LongVowels.size(); ++row) {
    const TSpelling& s = LongVowels[row].Spelling;
    EXPECT_EQ(index.FindTwo(SpellingList::LongVowels, s.chars[0], s.chars[1]),
              static_cast<int>(row));
  }
  EXPECT_EQ(index.FindTwo(SpellingList::LongVowels, 'i', 'a'), NotFound);
  EXPECT_EQ(index.FindOne(SpellingList::LongVowels, 'a'), NotFound);
}

// The reader's index, built by the compiler, must answer each step's lookup as the scans do: the
// two characters as a two-character spelling, else the first alone, else what the step takes
// when nothing is found.
TEST_F(SearchListsTest, ReaderIndexAgreesWithTheScanOnEveryPairOfCharacters) {
  struct Table {
    ReaderTable table;
    const TSearchList& list;
    int none;
  };
  const Table tables[] = {
      {ReaderTable::Signs, SignSearch(), 0},
      {ReaderTable::Letters, LetterSearch(), Alif},
      {ReaderTable::Vowels, MarkSearch(), DefaultMark},
  };
  auto long_vowel = [](const std::string& two) {
    for (std::size_t row = 0; row < LongVowels.size(); ++row) {
      if (LongVowels[row].Spelling == two) return LongVowelCode + static_cast<int>(row);
    }
    return NotFound;
  };
  const TReaderIndex& index = ReaderIndex();
  for (const Table& t : tables) {
    for (int c1 = 0; c1 < 256; ++c1) {
      const std::string one(1, static_cast<char>(c1));
      const int one_code = FindSpelling(t.list, one);
      const TReaderMatch last = index.AtLast(t.table, static_cast<unsigned char>(c1));
      ASSERT_EQ(last.found(), one_code != NotFound) << c1;
      ASSERT_EQ(last.code(), one_code != NotFound ? one_code : t.none) << c1;
      for (int c2 = 0; c2 < 256; ++c2) {
        const std::string two{static_cast<char>(c1), static_cast<char>(c2)};
        int code = t.table == ReaderTable::Vowels ? long_vowel(two) : NotFound;
        if (t.table == ReaderTable::Letters && MarkedTatweelSpelling == two)
          code = MarkedTatweelRead;
        if (code == NotFound) code = FindSpelling(t.list, two);
        const int length = code != NotFound ? 2 : one_code != NotFound ? 1 : 0;
        if (code == NotFound) code = one_code != NotFound ? one_code : t.none;
        const TReaderMatch match =
            index.AtTwo(t.table, static_cast<unsigned char>(c1), static_cast<unsigned char>(c2));
        ASSERT_EQ(match.code(), code) << c1 << ' ' << c2;
        ASSERT_EQ(match.length(), length) << c1 << ' ' << c2;
        // The step's head: the sign if there is one, else the letter or the carrier.
        const unsigned head = index.HeadsAtWord(static_cast<std::uint64_t>(c1 | c2 << 8));
        const TReaderMatch sign = index.AtTwo(ReaderTable::Signs, static_cast<unsigned char>(c1),
                                              static_cast<unsigned char>(c2));
        const TReaderMatch letter = index.AtTwo(
            ReaderTable::Letters, static_cast<unsigned char>(c1), static_cast<unsigned char>(c2));
        const bool careful = sign.found() ? IsDigitSign(sign.code()) || IsAttachedSign(sign.code())
                                          : letter.code() == MarkedTatweelRead;
        if (careful) {
          ASSERT_GE(head, StepHead::Careful) << c1 << ' ' << c2;
          continue;
        }
        ASSERT_EQ(head & StepHead::PairMask,
                  LetterByteBase | (sign.found() ? sign.code() << 8 : letter.code()))
            << c1 << ' ' << c2;
        ASSERT_EQ(head >> StepHead::LengthShift, sign.found() ? sign.length() : letter.length());
        ASSERT_EQ((head & StepHead::TakesMarksBit) != 0, !sign.found() && letter.code() != Tatweel);
      }
    }
  }
}

// The cases cover a list with no two-character spelling, lists with nothing else, mixed ones, and
// empty spellings, which belong to the second group. The order within a group is left open.
TEST(GroupTwoCharFirstTest, SplitsAnyArrangement) {
  const std::vector<std::vector<TSpelling>> cases = {
      {"a"},
      {"ab"},
      {"ab", "cd"},
      {"a", "b", "c"},
      {"a", "bc", "d", "ef", "gh", "i"},
      {"ab", "c", "de"},
      {"", "ab", "", "cd"},
  };
  for (const auto& spellings : cases) {
    std::vector<TSearchEntry> entries;
    int expected_split = 0;
    for (std::size_t k = 0; k < spellings.size(); ++k) {
      // The code records the place before grouping, so that each moved entry can be traced back to
      // its spelling below.
      entries.push_back({spellings[k], static_cast<int>(k)});
      expected_split += spellings[k].size() == 2;
    }
    const int split = GroupTwoCharFirst(entries, 0, static_cast<int>(entries.size()) - 1);
    EXPECT_EQ(split, expected_split);
    for (int k = 0; k < static_cast<int>(entries.size()); ++k) {
      EXPECT_EQ(entries[k].Spelling.size() == 2, k < split);
      EXPECT_EQ(entries[k].Spelling.view(), spellings[entries[k].Code].view());
    }
  }
}

TEST(CodeTextTest, PairBytes) {
  // The first byte is 0x80 plus the letter code and the second 0xC0 plus the field: sign 55 is
  // 0x37, giving 0xF7, and letter 37 is 0x25, giving 0xA5.
  EXPECT_EQ(FromNotation("S0"), std::string("\x80\xC0"));
  EXPECT_EQ(FromNotation("S55"), std::string("\x80\xF7"));
  EXPECT_EQ(FromNotation("37/0"), std::string("\xA5\xC0"));
  // Field 63 has all six bits set, so it holds mark 15 together with both flags and brings the
  // second byte to its highest value.
  const CodePair top = PairAt(FromNotation("8/63"), 0);
  EXPECT_EQ(top.mark_byte, 0xFF);
  EXPECT_EQ(MarkCodeOf(top), 15);
  EXPECT_TRUE(FieldOf(top) & DoubledBit);
  EXPECT_TRUE(FieldOf(top) & TildeBit);
}

}  // namespace
}  // namespace sulam
