#include "translit/reference_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "translit/latin_reader.h"
#include "translit/tables.h"
#include "translit/unicode_text.h"

namespace sulam {
namespace {

std::string Name(const ReferenceRow& row) {
  return std::to_string(static_cast<int>(row.kind)) + "/" + std::to_string(row.code) + " '" +
         row.spelling + "'";
}

// Every code there is to type has its row, and every row what the faces show of it: a sample that
// reads back to the codes drawn, its characters in Unicode with their names.
TEST(ReferenceRowsTest, EveryCodeToTypeHasAWholeRow) {
  const std::vector<ReferenceRow> rows = TransliterationReference();
  std::map<ReferenceKind, int> counts;
  for (const ReferenceRow& row : rows) {
    ++counts[row.kind];
    EXPECT_FALSE(row.unicode.empty()) << Name(row);
    EXPECT_FALSE(row.name.empty()) << Name(row);
    EXPECT_EQ(row.name.find(", ,"), std::string::npos) << Name(row) << ": a character unnamed";
    EXPECT_FALSE(row.name.starts_with(",") || row.name.ends_with(", ")) << Name(row);
    if (row.kind != ReferenceKind::Letter) {  // a letter has its own name, however written
      EXPECT_EQ(std::count(row.code_points.begin(), row.code_points.end(), '+'),
                std::count(row.name.begin(), row.name.end(), ',') + 1)
          << Name(row) << ": " << row.code_points << " named " << row.name;
    }
    if (row.kind == ReferenceKind::Letter) {
      EXPECT_EQ(LatinToCodes(row.spelling).substr(0, 1), row.codes.substr(0, 1)) << Name(row);
    } else {
      EXPECT_EQ(LatinToCodes(row.sample), row.codes) << Name(row);
    }
  }
  int letters = 0, marks = 0, signs = 0, digits = 0;
  for (std::size_t code = 1; code < LetterCount; ++code) letters += !Letters[code].Latin.empty();
  for (const TMark& mark : Marks) marks += !mark.Latin.empty();
  for (std::size_t code = 0; code < SignCount; ++code) {
    if (Signs[code].Latin.empty()) continue;
    (IsDigitSign(static_cast<std::uint8_t>(code)) ? digits : signs) += 1;
  }
  EXPECT_EQ(counts[ReferenceKind::Letter], letters);
  EXPECT_EQ(counts[ReferenceKind::Mark], marks + 3);  // and sukun, doubling, tilde
  EXPECT_EQ(counts[ReferenceKind::Sign], signs);
  EXPECT_EQ(counts[ReferenceKind::Digit], digits);
}

TEST(ReferenceRowsTest, RowsAsTheFacesShowThem) {
  std::map<std::string, const ReferenceRow*> by_spelling;
  const std::vector<ReferenceRow> rows = TransliterationReference();
  for (const ReferenceRow& row : rows) by_spelling.emplace(row.spelling, &row);
  struct Case {
    const char* spelling;
    const char* sample;
    const char* code_points;
    const char* name;
    int forms;  // of a letter: 1 joins nothing, 2 only the letter before it, 4 both
  };
  const Case cases[] = {
      {"b", "b", "U+0628", "ARABIC LETTER BEH", 4},
      {"d", "d", "U+062F", "ARABIC LETTER DAL", 2},
      {"`", "`", "U+0621", "ARABIC LETTER HAMZA", 1},
      {"#", "#", "U+0640", "ARABIC LETTER TATWEEL", 4},
      {"^@", "^@", "U+0671", "ARABIC LETTER ALEF WASLA", 2},
      {"^`", "^`", "U+0640 U+0654", "ARABIC LETTER TATWEEL WITH HAMZA ABOVE", 4},
      {"a", "ba", "U+064E", "ARABIC FATHA", 0},
      {"iM", "biM", "U+0650 U+06ED", "ARABIC KASRA, ARABIC SMALL LOW MEEM", 0},
      {"", "b", "U+0652", "ARABIC SUKUN", 0},
      {"bb", "bba", "U+0651", "ARABIC SHADDA", 0},
      {"~", "ba~", "U+0653", "ARABIC MADDAH ABOVE", 0},
      {"?", "?", "U+061F", "ARABIC QUESTION MARK", 0},
      {"^M", "ba^M", "U+06D8", "ARABIC SMALL HIGH MEEM INITIAL FORM", 0},
      {"^m", "baN^m", "U+06E2", "ARABIC SMALL HIGH MEEM ISOLATED FORM", 0},
      {"^-", "baN^-", "U+08F0",
       "ARABIC OPEN FATHATAN: the tanwin before it written open (U+08F0 to U+08F2)", 0},
      {"7", "7", "U+0667", "ARABIC-INDIC DIGIT SEVEN", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(by_spelling.contains(c.spelling)) << c.spelling;
    const ReferenceRow& row = *by_spelling[c.spelling];
    EXPECT_EQ(row.sample, c.sample) << c.spelling;
    EXPECT_EQ(row.code_points, c.code_points) << c.spelling;
    EXPECT_EQ(row.name, c.name) << c.spelling;
    int forms = 0;
    for (const CodeText& form : row.forms) forms += !form.empty();
    EXPECT_EQ(forms, c.forms) << c.spelling;
  }
  EXPECT_EQ(by_spelling["b"]->abjad, 2);
  EXPECT_EQ(by_spelling["gh"]->abjad, 1000);
  // A mark's Unicode is what it adds to its letter.
  EXPECT_EQ(CodesToUnicode(by_spelling["uN"]->codes), "\u0628" + by_spelling["uN"]->unicode);
}

}  // namespace
}  // namespace sulam
